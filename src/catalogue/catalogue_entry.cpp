#include "catalogue/catalogue.h"
#include "shell/context.h"

namespace kitchora {
void enterCatalogue(Context&, CatalogueKind) {}
}  // namespace kitchora
