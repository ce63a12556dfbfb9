// Whatever runs short or goes wrong inside an action, the user is told and every edit stays: a
// memory shortage comes back from the core as a failure, and an exception that an action lets out
// stops at the event loop's guard.
#include "tests/support/forwarding_file_service.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/control_layout.h"
#include "ui/guarded_application.h"
#include "ui/status_line.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::testing {
namespace {

// Documents too large to be given memory, the ROM as it is.
class NoMemoryForDocuments final : public ForwardingFileService {
public:
    FileResult<std::unique_ptr<HeldFile>> openDocument(const std::string& /*path*/) override {
        return std::make_unique<NoMemoryRomFile>();
    }
};

TEST_F(EditorRun, ImportStatsThatFindsNoMemoryTellsTheUserAndKeepsTheEdits) {
    start(std::make_unique<NoMemoryForDocuments>());
    scrambledRom(RomRevision::RevisionA, 6).writeTo(path("game.nes"));
    view(path("game.nes"));
    type(58, "42");
    m_messages.clear();

    m_dialogs->queueChoice(QString::fromStdString(path("big.ips")));
    QTest::mouseClick(window().button(kImportStatsButtonId), Qt::LeftButton);

    EXPECT_EQ(m_messages,
              (std::vector<Message>{{"Error!", "Programm cant allocate free memory", true}}));
    EXPECT_EQ(window().statusLine()->outcome(),
              QStringLiteral("Programm cant allocate free memory"));
    EXPECT_EQ(m_app->store().text(58), "42");
    EXPECT_EQ(m_app->edits().unpatchedCount(), 1);
}

// What an action's slot might do: throw the shortage or a fault from inside an event. It throws
// in its own event handler, so that the exception passes through no widget's delivery.
class ThrowingObject final : public QObject {
public:
    static constexpr QEvent::Type kShortage = QEvent::User;
    static constexpr auto kFault = static_cast<QEvent::Type>(QEvent::User + 1);

    bool event(QEvent* event) override {
        if (event->type() == kShortage) {
            throw std::bad_alloc();
        }
        if (event->type() == kFault) {
            throw std::runtime_error("a fault");
        }
        return QObject::event(event);
    }
};

// An action that throws, as no action of the window should: the guard tells the user, the window
// goes on, and the edits are as they were.
TEST_F(EditorRun, AnExceptionAnActionLetsOutIsToldAndTheEditsStay) {
    auto* application = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr) << "the window's tests run in the window's own application";
    std::vector<std::pair<QString, QString>> told;
    application->onUncaught(
        [&](const QString& title, const QString& text) { told.emplace_back(title, text); });
    scrambledRom(RomRevision::RevisionA, 6).writeTo(path("game.nes"));
    view(path("game.nes"));
    type(58, "42");
    ThrowingObject failing;

    QEvent shortage(ThrowingObject::kShortage);
    QCoreApplication::sendEvent(&failing, &shortage);
    QEvent fault(ThrowingObject::kFault);
    QCoreApplication::sendEvent(&failing, &fault);
    application->onUncaught({});

    EXPECT_EQ(told,
              (std::vector<std::pair<QString, QString>>{
                  {QStringLiteral("Error!"), QStringLiteral("Programm cant allocate free memory")},
                  {QStringLiteral("Error!"),
                   QStringLiteral("the action stopped on a fault of the program, every field is "
                                  "kept: a fault")}}));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(m_app->store().text(58), "42");
    EXPECT_EQ(m_app->edits().unpatchedCount(), 1);
}

} // namespace
} // namespace vexilon::testing
