#pragma once
// The report-rate tiles: signal bars, one more lit for each doubling of the
// rate. The marked look is the one the page shows for the rate in use.

#include <QImage>

namespace skin_art {

inline constexpr int kRateIconWidth = 84;
inline constexpr int kRateIconHeight = 44;

// step: 1 (125 Hz) to 4 (1000 Hz).
QImage RateIcon(int step, bool marked, qreal scale = 1);

}  // namespace skin_art
