/*
 * Gives the window tests their common ground: finding a control's number, activating a window, the
 * order in which controls are expected, and ROMs with varied bytes. The functions share no
 * changing state and can be called in any order.
 */
#include "tests/ui/ui_test_helpers.h"

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace vexilon::testing {

FieldId controlNumberOf(const QWidget* widget) {
    static const QRegularExpression kName(QStringLiteral("^control(\\d+)$"));
    // Climbs from the inside out: the line edit within a spin box has no number of its own and
    // gets that of the box around it. A null widget skips the loop.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QRegularExpressionMatch match = kName.match(widget->objectName());
        if (match.hasMatch()) {
            return match.captured(1).toInt();
        }
    }
    return -1;
}

bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

std::vector<FieldId> expectedCreationOrder() {
    std::vector<FieldId> order{2, 3, 4, 13, 14, 15, 16, 20, 17, 18, 19};
    const auto labelAndSix = [&order](FieldId label, FieldId first) {
        order.push_back(label);
        for (FieldId id = first; id < first + 6; ++id) {
            order.push_back(id);
        }
    };
    for (int row = 0; row < 15; ++row) {
        labelAndSix(21 + row, 58 + 6 * row);
    }
    order.push_back(281);
    for (int row = 0; row < 10; ++row) {
        labelAndSix(36 + row, 148 + 6 * row);
    }
    for (int row = 0; row < 3; ++row) {
        labelAndSix(48 + row, 220 + 6 * row);
    }
    for (FieldId id = 208; id <= 219; ++id) {
        order.push_back(id);
    }
    for (FieldId id = 271; id <= 277; ++id) {
        order.push_back(id);
    }
    // Three columns of eleven are interleaved: row 0 gives 238, 249, 260 and row 10 gives 248,
    // 259, 270.
    for (int row = 0; row < 11; ++row) {
        order.insert(order.end(), {238 + row, 249 + row, 260 + row});
    }
    order.insert(order.end(), {55, 278, 56, 279, 57, 280});
    // The buttons that share a mod and "compare with" come after every control of the layout.
    order.insert(order.end(), {282, 283, 284, 285});
    return order;
}

RomFixture scrambledRom(RomRevision revision, std::uint32_t seed) {
    RomFixture rom(revision);
    constexpr std::size_t kHeaderSize = 16;
    constexpr std::size_t kSignatureSize = 4;
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            const std::size_t after = signature.offset + kSignatureSize;
            // Scrambles the bytes before and after the signature, which must survive for the
            // revision to be recognised. The second range takes another seed.
            rom.scramble(kHeaderSize, signature.offset - kHeaderSize, seed)
                .scramble(after, rom.bytes().size() - after, seed + 1);
        }
    }
    return rom;
}

} // namespace vexilon::testing
