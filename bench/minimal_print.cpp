// The least a C++ command-line tool does: start, print one line, exit. The floor that a whole run
// of the tool is measured against.
#include <iostream>

int main() {
    std::cout << "vexilon-stats 0.1.0\n";
    return 0;
}
