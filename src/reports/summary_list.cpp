#include "reports/reports.h"
#include "shell/context.h"

namespace kitchora {
void summaryList(Context&) {}
}  // namespace kitchora
