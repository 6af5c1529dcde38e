/*
 * Looks words up in the header's constant tables by enum value, name or index, and turns choice
 * values into text and back, a value outside the table passing as its number.
 */
#include "stimulus/vocabulary.h"

#include <charconv>

namespace yabane {

const FieldWords& fieldWords(IntegerField field)
{
    // Indexing by the enum value holds because inEnumOrder() is asserted at compile time; the
    // value itself is not checked here.
    return kFieldTable[static_cast<std::size_t>(field)];
}

std::optional<IntegerField> fieldNamed(std::string_view name)
{
    for (const auto& f : kFieldTable)
        if (f.name == name)
            return f.field;
    return std::nullopt;
}

const ChoiceWords* choiceWords(std::span<const ChoiceWords> table, int value)
{
    // Negative values are turned away first, since the cast to size_t would make them huge.
    return value >= 0 && static_cast<std::size_t>(value) < table.size() ? &table[static_cast<std::size_t>(value)]
                                                                        : nullptr;
}

std::string_view figureKindName(int kind)
{
    const auto* words = choiceWords(kFigureKindTable, kind);
    return words ? words->name : std::string_view{};
}

std::string_view comparisonStartName(int start)
{
    const auto* words = choiceWords(kComparisonStartTable, start);
    return words ? words->name : std::string_view{};
}

std::string nameOrNumberText(std::span<const ChoiceWords> table, int value)
{
    const auto* words = choiceWords(table, value);
    return words ? std::string(words->name) : std::to_string(value);
}

std::optional<int> nameOrNumber(std::string_view text, std::span<const ChoiceWords> table, bool anyNumber)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (text == table[i].name)
            return static_cast<int>(i);
    int value = 0;
    // from_chars takes no leading space or plus and reports overflow; its end pointer must reach
    // the end of the text, so "2x" is no number.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    // The table's own numbers are written plainly: "02" or "+1" name no choice.
    if (!anyNumber && !(choiceWords(table, value) && text == std::to_string(value)))
        return std::nullopt;
    return value;
}

}  // namespace yabane
