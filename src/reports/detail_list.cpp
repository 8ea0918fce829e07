#include "reports/reports.h"
#include "shell/context.h"

namespace kitchora {
void detailList(Context&) {}
}  // namespace kitchora
