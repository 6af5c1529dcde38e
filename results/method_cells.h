#pragma once

// The cells of the results columns that a method's unit declares and fills (study/methods/), kept
// with a trial by column name. The results file writes and reads them by their names in its
// header, so a column of one method's needs no member of Trial, no table row and no reader here.
// An empty cell is not kept: a trial of another method holds none, and costs nothing for them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yabane {

class MethodCells {
public:
    // Sets the column's cell; an empty value takes it away.
    void set(std::string_view column, std::string value);
    // The column's cell; empty where the trial has none.
    const std::string& operator[](std::string_view column) const;
    // The column's cell as a decimal number; none where it is empty or holds none.
    std::optional<double> decimal(std::string_view column) const;
    bool empty() const { return cells_.empty(); }
    // By column name, each once.
    const std::vector<std::pair<std::string, std::string>>& cells() const { return cells_; }

    friend bool operator==(const MethodCells&, const MethodCells&) = default;

private:
    std::vector<std::pair<std::string, std::string>> cells_;  // in order of column name
};

}  // namespace yabane
