#include "ui/field_edits.h"

#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"
#include "core/tables/field_storage.h"

#include <QUndoCommand>

#include <utility>

namespace vexilon {
namespace {

// The id must lie between kFirstFieldId and kLastFieldId: a lower one wraps to a huge index, which
// only the callers using at() check.
[[nodiscard]] std::size_t indexOf(FieldId id) {
    return static_cast<std::size_t>(id - kFirstFieldId);
}

// A step of the history: some fields' texts before and after it.
class FieldTextsCommand : public QUndoCommand {
public:
    static constexpr int kTypingId = 1;

    // stay >= 0 marks typing in one field, which later typing in the same stay joins.
    FieldTextsCommand(FieldEdits& edits, std::vector<FieldId> ids, std::vector<std::string> before,
                      std::vector<std::string> after, const QString& text, int stay = -1)
        : QUndoCommand(text), m_edits(edits), m_ids(std::move(ids)), m_before(std::move(before)),
          m_after(std::move(after)), m_stay(stay) {}

    void undo() override { m_edits.apply(m_ids, m_before); }
    void redo() override { m_edits.apply(m_ids, m_after); }
    [[nodiscard]] int id() const override { return m_stay >= 0 ? kTypingId : -1; }

    // Qt calls this after the new step's redo, and only when both ids are equal and not -1, so the
    // cast holds. The fields are compared too, since each field counts its own stays.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const FieldTextsCommand*>(other);
        if (next->m_stay != m_stay || next->m_ids != m_ids) {
            return false;
        }
        m_after = next->m_after;
        // Typing "12" to "123" and back to "12" leaves nothing to undo, so the stack drops the
        // step.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    FieldEdits& m_edits;
    std::vector<FieldId> m_ids;
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    int m_stay;
};

[[nodiscard]] QString nameOf(FieldId id) {
    return QString::fromStdString(fieldName(id));
}

} // namespace

FieldEdits::FieldEdits(FieldStore& store) : m_store(store), m_loaded(store.texts()) {}

void FieldEdits::apply(const std::vector<FieldId>& ids, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // An edit ends what the last patch said about the field.
        m_rewrites[indexOf(ids[i])].reset();
        // The reset comes first because the store reports the write, and a listener asking markOf
        // must not find the old rewrite.
        m_store.setText(ids[i], texts[i]);
    }
}

void FieldEdits::setTexts(const std::vector<Change>& changes, const QString& what) {
    std::vector<FieldId> ids;
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (const Change& change : changes) {
        ids.push_back(change.id);
        before.push_back(m_store.text(change.id));
        after.push_back(change.text);
    }
    // The push itself sets the texts, so the old ones had to be read before it.
    m_history.push(
        new FieldTextsCommand(*this, std::move(ids), std::move(before), std::move(after), what));
}

void FieldEdits::resetToLoaded(FieldId id) {
    setTexts({{id, loadedText(id)}}, QStringLiteral("reset of %1").arg(nameOf(id)));
}

void FieldEdits::revertAll() {
    std::vector<Change> changes;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (m_store.text(id) != loadedText(id)) {
            changes.push_back({id, loadedText(id)});
        }
    }
    if (!changes.empty()) {
        setTexts(changes, QStringLiteral("revert of all edits"));
    }
}

void FieldEdits::recordFieldEdit(FieldId id, const QString& before, const QString& after, bool step,
                                 int stay) {
    const QString what =
        (step ? QStringLiteral("step of %1") : QStringLiteral("typing in %1")).arg(nameOf(id));
    // The store already holds the new text, so the old one comes from the caller; the redo sets
    // the same text again and clears the field's rewrite.
    m_history.push(new FieldTextsCommand(*this, {id}, {before.toStdString()}, {after.toStdString()},
                                         what, step ? -1 : stay));
}

void FieldEdits::takeLoaded() {
    m_loaded = m_store.texts();
    m_rewrites = {};
    m_history.clear();
}

void FieldEdits::takePatched(const FieldRewrites& rewritten) {
    m_rewrites = {};
    takeRewritten(rewritten);
    m_loaded = m_store.texts();
}

void FieldEdits::takeRewritten(const FieldRewrites& rewritten) {
    // The texts as the patch wrote them, which no step of the history sets.
    for (const RewrittenField& field : rewritten) {
        m_rewrites[indexOf(field.id)] = field;
        m_store.setText(field.id, field.written);
    }
}

bool FieldEdits::hasUnpatchedEdits() const {
    return m_store.texts() != m_loaded;
}

int FieldEdits::unpatchedCount() const {
    int count = 0;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        count += m_store.text(id) != loadedText(id) ? 1 : 0;
    }
    return count;
}

std::string FieldEdits::writtenTextOf(FieldId id) const {
    return writtenText(m_store.text(id), fieldBound(id));
}

FieldMark FieldEdits::markOf(FieldId id) const {
    return vexilon::markOf(m_store.text(id), loadedText(id), fieldBound(id),
                           lastRewrite(id) != nullptr);
}

const std::string& FieldEdits::loadedText(FieldId id) const {
    return m_loaded.at(indexOf(id));
}

const RewrittenField* FieldEdits::lastRewrite(FieldId id) const {
    const std::optional<RewrittenField>& rewrite = m_rewrites.at(indexOf(id));
    return rewrite ? &*rewrite : nullptr;
}

} // namespace vexilon
