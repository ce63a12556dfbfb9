#pragma once

#include "core/flows/failure.h"
#include "core/flows/messages.h"

#include <string>

namespace vexilon {

// The answers to a load that finds the file half rewritten by an earlier patch that was stopped.
enum class StoppedRewriteChoice { Restore, KeepAsItIs, Cancel };

// How a front end with dialogs shows the outcome of a core operation and asks its questions: the
// window supplies one, and so do the tests that drive the operations as the window does. No
// operation of the core calls it; each returns what happened, and the front end tells it.
class FlowHost {
public:
    virtual ~FlowHost() = default;

    [[nodiscard]] virtual std::string pathText() const = 0;
    virtual void setPathText(const std::string& text) = 0;
    // The chosen file's full path, or the empty text when the user cancels. filter is a list of
    // "description|pattern" pairs, a pattern holding masks separated by ';'.
    [[nodiscard]] virtual std::string chooseRomFile(const std::string& title,
                                                    const std::string& defaultPath,
                                                    const std::string& filter, int firstFilter) = 0;
    // Returns when the user has dismissed the message.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // Asked when a load finds the file half rewritten by an earlier patch that was stopped; the
    // text names the file and its backup. A host that cannot ask loads nothing.
    [[nodiscard]] virtual StoppedRewriteChoice askStoppedRewrite(const std::string& /*text*/) {
        return StoppedRewriteChoice::Cancel;
    }
    virtual void setPatchEnabled(bool enabled) = 0;
    // Where the file dialog opens before the first load, with a trailing separator: the folder of
    // the program's own executable, or where the user cannot write there, a host's choice.
    [[nodiscard]] virtual std::string programFolder() const = 0;

    // Tells a failure. This host says the load and patch flows' failures in their own words alone
    // and a document's with the system's reason after them; a host that can show the reason apart
    // from the text, under it, shows it for every failure that has one.
    virtual void showFailureMessage(const Failure& failure);
};

} // namespace vexilon
