/*
 * Starts the built editor as a child process under a platform it cannot use and checks how it
 * gives up. For each case the child gets the test's own environment with the platform and display
 * replaced, and must end by itself; then its exit status, its exit code and both output streams
 * are compared.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace vexilon {
namespace {

// The built editor started where no window can be opened: one line that says so and why, and
// exit code 1, never an abort.
TEST(StartUp, WithoutAWindowSaysWhyOnOneLineAndExitsWithOne) {
    struct Case {
        const char* name;
        QString platform;
        QString reason;
    };
    const Case cases[] = {
        {"no such platform", QStringLiteral("nosuchplatform"),
         QStringLiteral("Could not find the Qt platform plugin \"nosuchplatform\" in \"\"")},
        {"a display that does not answer", QStringLiteral("xcb"),
         QStringLiteral("could not connect to display :9753")},
    };
#ifdef _WIN32
    GTEST_SKIP() << "the cases are Linux's platform plugins; on Windows the report of a missing "
                    "one is Qt's own, which is not checked under wine";
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child starts from a copy of this process's variables, so its library search paths
        // stay as they are here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9753"));
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(VEXILON_EDITOR_BINARY), {});
        // False when the program could not be started or still runs after 30 seconds; the checks
        // below need a finished process.
        ASSERT_TRUE(editor.waitForFinished(30000));
        // An abort would end as CrashExit, for which the exit code means nothing.
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 1);
        // The whole stream is compared, so one additional warning line fails the case.
        EXPECT_EQ(QString::fromLocal8Bit(editor.readAllStandardError()),
                  QStringLiteral("vexilon-stats-editor: cannot open a window (%1); the "
                                 "command-line tool vexilon-stats works without one\n")
                      .arg(c.reason));
        EXPECT_TRUE(editor.readAllStandardOutput().isEmpty());
    }
}

} // namespace
} // namespace vexilon
