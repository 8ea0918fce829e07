#include "interchange/schema_org.h"
namespace kitchora::interchange {
ReadResult readSchemaOrg(std::string_view) { return {}; }
std::string writeSchemaOrg(const std::vector<PlainRecipe>&) { return "[]\n"; }
}
