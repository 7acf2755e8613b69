#pragma once
// The check of every declared link, as the tests run it after a step: the
// broken links of the data folder, one a line; empty when every link holds.
#include <QString>

namespace testsupport {

QString legamiRotti();
// The same for every declared rule of the stored data: each stored row
// that breaks one, a line each.
QString regoleInfrante();

} // namespace testsupport
