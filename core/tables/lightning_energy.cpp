/*
 * Reads and writes the one field that is kept both as separate digit bytes and as operands inside
 * 6502 code. A single constant layout drives the decoder, the encoder and the choice of code
 * bytes, and other callers get it by reference. Decoding looks at digit bytes only, while encoding
 * derives digits and code from the same bounded value, so both always change together.
 */
#include "core/tables/lightning_energy.h"

#include "core/rom/digits.h"
#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Anchor;

constexpr CodeByte op(std::uint8_t byte) {
    return {CodeByteSource::Fixed, byte};
}

constexpr CodeByte kUnits{CodeByteSource::Units};
constexpr CodeByte kTens{CodeByteSource::Tens};

// The code starts nine bytes before its anchor, so the tenth byte lies on the anchor itself: the
// units in the short form, the tens in the long one. In the long form CMP has to come before SBC,
// because the carry it leaves is the borrow that the tens subtraction takes in.
constexpr LightningEnergyLayout kLayout{
    278,
    kTwoDigitBound,
    {{{lightningEnergyUnits, 0, true},
      {lightningEnergyUnits, -4, true},
      {lightningEnergyUnits, -8, false}}},
    lightningEnergyCode,
    -9,
    {
        // LDA $0411; BNE +8; LDA $0410; CMP #units
        {op(0xAD), op(0x11), op(0x04), op(0xD0), op(0x08), op(0xAD), op(0x10), op(0x04), op(0xC9),
         kUnits},
        // LDA $0410; CMP #units; LDA $0411; SBC #tens
        {op(0xAD), op(0x10), op(0x04), op(0xC9), kUnits, op(0xAD), op(0x11), op(0x04), op(0xE9),
         kTens},
        10,
    },
    {{}, kLightningEnergyLabel, HeadAxis::Row},
};

std::size_t siteOffset(const DigitSite& site, const AnchorSet& anchors) {
    return anchorOffset(anchors, site.anchor, site.distance);
}

} // namespace

void decodeLightningEnergy(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    // The digits read are joined a nibble apart and read as two decimal digits; unlike the digit
    // pairs of other tables there is no hundreds step.
    std::uint32_t joined = 0;
    for (std::size_t i = 0; i < kLayout.digits.size(); ++i) {
        const DigitSite& site = kLayout.digits[i];
        if (site.read) {
            // The index sets the shift, so units must stay first and tens second: units 7 and tens
            // 4 join to 0x47, which reads as 47.
            joined |= std::uint32_t{image.byteAt(siteOffset(site, anchors))} << (4 * i);
        }
    }
    store.setText(kLayout.field, formatFieldValue(static_cast<std::int32_t>(joinNibbles2(joined))));
}

void encodeLightningEnergy(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    // Bounded before anything is derived from it, as energyCodeBytes relies on a value within the
    // bound.
    const std::int32_t value = boundedValue(readFieldValue(store, kLayout.field), kLayout.bound);
    const Digits d = splitDigits(value);
    const std::array<std::int32_t, 3> digits{d.units, d.tens, d.hundreds};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        writer.setPosition(siteOffset(kLayout.digits[i], anchors));
        writer.writeByte(lowByte(digits[i]));
    }
    writer.setPosition(anchorOffset(anchors, kLayout.codeAnchor, kLayout.codeDistance));
    writer.writeBytes(energyCodeBytes(value));
}

const LightningEnergyLayout& lightningEnergyLayout() noexcept {
    return kLayout;
}

std::array<std::uint8_t, 10> energyCodeBytes(std::int32_t value) noexcept {
    const Digits d = splitDigits(value);
    // A value of 7 takes the short form, ending in C9 07; 25 takes the long one, with 05 as its
    // fifth byte and 02 as its last.
    const auto& form =
        value < kLayout.code.longFrom ? kLayout.code.shortForm : kLayout.code.longForm;
    std::array<std::uint8_t, 10> bytes{};
    for (std::size_t i = 0; i < form.size(); ++i) {
        switch (form[i].source) {
        case CodeByteSource::Fixed:
            bytes[i] = form[i].fixed;
            break;
        case CodeByteSource::Units:
            bytes[i] = lowByte(d.units);
            break;
        case CodeByteSource::Tens:
            bytes[i] = lowByte(d.tens);
            break;
        }
    }
    return bytes;
}

} // namespace vexilon
