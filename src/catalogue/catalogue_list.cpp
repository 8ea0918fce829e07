#include "catalogue/catalogue.h"
#include "shell/context.h"

namespace kitchora {
void listCatalogue(Context&) {}
}  // namespace kitchora
