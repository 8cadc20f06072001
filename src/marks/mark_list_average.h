#pragma once
// The closing figures of a mark list as the page shows them: the label,
// the average mark and the average as a percentage ("%" included).
#include <QString>

namespace km {

struct mark_list_average {
  QString label;
  QString average;
  QString percentage;
};

}  // namespace km
