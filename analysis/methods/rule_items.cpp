/*
 * Splits a rule's text into named values and rewrites value lists for prose.
 */
#include "analysis/methods/rule_items.h"

#include <sstream>

namespace yabane {

RuleItems ruleItems(const std::string& rule)
{
    RuleItems out;
    std::istringstream in(rule);
    for (std::string item; in >> item;)
        if (const auto at = item.find('='); at != std::string::npos)
            out[item.substr(0, at)] = item.substr(at + 1);
    return out;
}

std::string listed(const std::string& values, const std::string& separator)
{
    std::string out = values;
    // Each search starts again from the beginning, so the separator must contain no ';' for the
    // loop to end.
    for (std::size_t at; (at = out.find(';')) != std::string::npos;)
        out.replace(at, 1, separator);
    return out;
}

}  // namespace yabane
