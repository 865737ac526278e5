#include "core/figure.h"

#include "core/number_format.h"

namespace sv {

std::string formatFigure(std::string_view mask, const Figure& value) {
  if (value) return formatMask(mask, *value);
  std::string row(mask);
  size_t start = row.find('#');
  if (start == std::string::npos) return row;
  if (start > 0 && row[start - 1] == '+') --start;
  for (size_t i = start; i < row.size() && (row[i] == '#' || row[i] == '.' || row[i] == '+'); ++i) {
    row[i] = ' ';
  }
  return row;
}

}  // namespace sv
