#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/items/item_catalog.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/support/temp_dir.h"

namespace qv::core::test {

// An item catalog read from a temp folder that holds the stock catalog files
// with `itemTable` as the compact item table. The folder and its source live
// as long as the fixture.
class CatalogFolder {
public:
    explicit CatalogFolder(const std::string& itemTable) {
        qv::testing::DataFiles files = qv::testing::itemCatalogFiles();
        files["live/lumora-items.bin"] = itemTable;
        qv::testing::writeDataFiles(dir_, files);
        source_ = std::make_unique<pcshell::LayeredAssets>(std::vector<std::string>{dir_.path().string()});
        catalog = std::make_shared<const ItemCatalog>(*source_);
    }

private:
    qv::testing::TempDir dir_;
    std::unique_ptr<pcshell::LayeredAssets> source_;

public:
    std::shared_ptr<const ItemCatalog> catalog;
};

}  // namespace qv::core::test
