// Walks over the cells of a sheet map (keyed by (row, col)) that lie inside a rect, in
// row order. It jumps past the entries beside the rect, so its cost follows the rows that
// hold entries, not the rect's size.
#pragma once

#include <iterator>

#include "qv/host/Value.h"

namespace qvhost {

// The first entry at or after `it` that lies inside the rect, or cells.end().
template <class Map>
typename Map::const_iterator NextInRect(const Map& cells, const Rect& rect, typename Map::const_iterator it) {
  while (it != cells.end() && it->first.first <= rect.row1) {
    const int32_t row = it->first.first, col = it->first.second;
    if (col < rect.col0)
      it = cells.lower_bound({row, rect.col0});
    else if (col > rect.col1)
      it = cells.lower_bound({row + 1, rect.col0});
    else
      return it;
  }
  return cells.end();
}

// The first entry inside the rect, or cells.end().
template <class Map>
typename Map::const_iterator FirstInRect(const Map& cells, const Rect& rect) {
  return NextInRect(cells, rect, cells.lower_bound({rect.row0, rect.col0}));
}

// Calls fn(row, col, value) for each entry inside the rect.
template <class Map, class Fn>
void ScanRect(const Map& cells, const Rect& rect, Fn&& fn) {
  for (auto it = FirstInRect(cells, rect); it != cells.end(); it = NextInRect(cells, rect, std::next(it)))
    fn(it->first.first, it->first.second, it->second);
}

}  // namespace qvhost
