#pragma once

// The rule a forced-choice trial records, "steps=8;4;2;1 reversals=12", item by item.

#include <map>
#include <string>

namespace yabane {

using RuleItems = std::map<std::string, std::string>;

RuleItems ruleItems(const std::string& rule);

// An item's values "140;150;160" with another separator: "140、150、160".
std::string listed(const std::string& values, const std::string& separator);

}  // namespace yabane
