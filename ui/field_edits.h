#pragma once

#include "core/flows/field_rewrites.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "ui/field_spin_box.h"

#include <QString>
#include <QUndoStack>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// Every field's text.
using FieldTexts = FieldStore::Texts;

// What the user changed since the file was last loaded or patched, and the history of those
// changes. The history only ever sets field texts; the file is written by "patch rom" alone.
class FieldEdits {
public:
    explicit FieldEdits(FieldStore& store);
    FieldEdits(const FieldEdits&) = delete;
    FieldEdits& operator=(const FieldEdits&) = delete;

    [[nodiscard]] QUndoStack& history() noexcept { return m_history; }

    struct Change {
        FieldId id;
        std::string text;
    };
    // Sets the texts as one step of the history; each is an edit like a typed one.
    void setTexts(const std::vector<Change>& changes, const QString& what);
    // One step that sets the field back to the text the file holds.
    void resetToLoaded(FieldId id);
    // One step that sets every edited field back to the text the file holds.
    void revertAll();

    // A change the user already made in a field, taken into the history: typing within one stay
    // of the focus is one step, every arrow step a step of its own.
    void recordFieldEdit(FieldId id, const QString& before, const QString& after, bool step,
                         int stay);

    // The fields now show what the file holds: nothing is edited, the history starts anew.
    void takeLoaded();
    // A patch wrote every field into the file: the fields it did not write as their texts stood
    // (rewritten, from its outcome) now show what it wrote, told as bounded until edited, and
    // every field is what the file holds.
    void takePatched(const FieldRewrites& rewritten);
    // A patch was written elsewhere (export patch): the fields it did not write as their texts
    // stood show what it wrote and are told as bounded, and an edit stays an edit.
    void takeRewritten(const FieldRewrites& rewritten);

    [[nodiscard]] bool hasUnpatchedEdits() const;
    // How many fields hold a text other than the one the file holds.
    [[nodiscard]] int unpatchedCount() const;
    // An edit the patch would write as another text is marked so before the patch, from the
    // bound the encoder applies.
    [[nodiscard]] FieldMark markOf(FieldId id) const;
    // The text a patch writes for the field's text now: the text itself when it is a plain number
    // inside the field's bound.
    [[nodiscard]] std::string writtenTextOf(FieldId id) const;
    [[nodiscard]] const std::string& loadedText(FieldId id) const;
    // How the last patch rewrote the field's text: bounded, or written as the number it held in
    // another form; nullptr when it wrote the text as it stood (or the field was edited since).
    [[nodiscard]] const RewrittenField* lastRewrite(FieldId id) const;

    // Sets the texts of a history step; the step knows which and to what.
    void apply(const std::vector<FieldId>& ids, const std::vector<std::string>& texts);

private:
    FieldStore& m_store;
    QUndoStack m_history;
    FieldTexts m_loaded{};
    std::array<std::optional<RewrittenField>, kFieldCount> m_rewrites{};
};

} // namespace vexilon
