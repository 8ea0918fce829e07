#include "store/catalogue_lookup.h"

#include "console/convert.h"
#include "store/data_files.h"

namespace kitchora {

int catalogueChannel(CatalogueKind kind) {
  return kind == CatalogueKind::classes ? kClassChannel : kSubClassChannel;
}

int catalogueCount(const DataFiles& files, CatalogueKind kind) {
  return kind == CatalogueKind::classes ? files.classCount : files.subClassCount;
}

int findCode(DataFiles& files, CatalogueKind kind, float code) {
  const int channel = catalogueChannel(kind);
  const int count = catalogueCount(files, kind);
  for (int n = 1; n <= count; ++n) {
    files.readRecord(channel, n);
    if (textToNumber(files.image(channel).get(ClassRecord::code)) == code) return n;
  }
  return 0;
}

std::string nameForCode(DataFiles& files, CatalogueKind kind, float code) {
  if (findCode(files, kind, code) == 0) {
    return std::string(static_cast<std::size_t>(ClassRecord::name.width), ' ');
  }
  return files.image(catalogueChannel(kind)).get(ClassRecord::name);
}

}  // namespace kitchora
