/*
 * Runs a complete EditorApp for a test and acts on it as a user would, with clicks and keystrokes.
 * SetUp builds the editor over the platform's file service, and start() can rebuild it over
 * another one. Each message shown is copied into m_messages together with the patch button's state
 * at that moment.
 */
#pragma once

#include "tests/support/temp_dir.h"
#include "tests/ui/scripted_dialogs.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/editor_app.h"
#include "ui/field_spin_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexilon::testing {

struct Message {
    std::string title;
    std::string text;
    bool patchEnabled;

    friend bool operator==(const Message&, const Message&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Message& m) {
        return out << '"' << m.title << "\" \"" << m.text << "\" patch "
                   << (m.patchEnabled ? "enabled" : "disabled");
    }
};

// The whole editor with dialogs that answer at once, over the real files of a fresh folder.
class EditorRun : public ::testing::Test {
protected:
    void SetUp() override { start(makePlatformFileService()); }

    // The editor made anew over these files.
    void start(std::unique_ptr<FileService> files) {
        // The old editor goes first, so two never exist at once. m_messages is not cleared here,
        // so earlier messages remain.
        m_app.reset();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        // Taken before the move gives the dialogs away; the pointer is good only as long as the
        // editor that received them.
        m_dialogs = dialogs.get();
        m_app.emplace(std::move(dialogs), std::move(files));
        m_dialogs->onMessage([this](const RecordedMessage& shown) {
            m_messages.push_back({shown.title.toStdString(), shown.text.toStdString(),
                                  window().patchButton()->isEnabled()});
        });
        // Focus and key handling depend on the window being active, so a window that cannot be
        // activated is reported here.
        ASSERT_TRUE(showActive(window()));
    }

    [[nodiscard]] MainWindow& window() { return m_app->window(); }
    [[nodiscard]] std::string path(const char* name) const { return (m_dir / name).string(); }

    void view(const std::string& answer) {
        // Queued first, because the dialog is answered during the click itself.
        m_dialogs->queueChoice(QString::fromStdString(answer));
        QTest::mouseClick(window().viewButton(), Qt::LeftButton);
    }
    void patch() { QTest::mouseClick(window().patchButton(), Qt::LeftButton); }

    // Replaces a field's text the way a user does: select it all and type over it.
    void type(FieldId id, const char* text) {
        FieldSpinBox* field = window().field(id);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        // Clears the old text by itself, so typing an empty text leaves the field empty.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    [[nodiscard]] std::map<FieldId, std::string> shownFields() {
        std::map<FieldId, std::string> shown;
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            shown[id] = window().field(id)->text().toStdString();
        }
        return shown;
    }

    // Declared before m_app and so destroyed after it: the folder outlasts the editor that uses
    // its files.
    TempDir m_dir;
    ScriptedDialogs* m_dialogs = nullptr;
    std::optional<EditorApp> m_app;
    std::vector<Message> m_messages;
};

} // namespace vexilon::testing
