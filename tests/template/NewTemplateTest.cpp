/*
 * Checks what newTemplate leaves in a fresh ApplicationTemplate. The barcode, extra and system
 * settings blocks are compared as raw memory, so a change in field order, width or padding fails
 * here even if the values stay the same. The default page rows are compared as text, through the
 * page table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/PageTable.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;

namespace {

// Widens bytes to int so a failed comparison prints numbers; p must have n readable bytes behind
// it.
std::vector<int> bytesOf(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

}  // namespace

TEST(NewTemplate, BarcodeBlockAfterStartUp) {
    ApplicationTemplate t{};
    newTemplate(t);
    EXPECT_EQ(
        bytesOf(&t.barcode, 24),
        (std::vector<int>{0x9B, 0xC9, 0x00, 0x00, 0x00, 0x2D, 0x54, 0x80, 0x00, 0x19, 0x3D, 0x00,
                          0xFF, 0x01, 0xFE, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0x66, 0x03, 0x03, 0x00}));
}

TEST(NewTemplate, ExtraAndSystemSettingsBlocks) {
    ApplicationTemplate t{};
    newTemplate(t);
    EXPECT_EQ(bytesOf(&t.extra, 14),
              (std::vector<int>{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    std::vector<int> settings(20, 0);
    settings[4] = 50;
    EXPECT_EQ(bytesOf(&t.systemSettings, 20), settings);
}

TEST(NewTemplate, EveryDefaultPageRowIsFullWidthAndTerminated) {
    ApplicationTemplate t{};
    newTemplate(t);
    for (const PageInfo& p : pageTable()) {
        for (int r = 1; r <= p.rows; ++r) {
            const char* row = pageRow(t, p.id, r);
            // One place of the width belongs to the terminator.
            EXPECT_EQ(std::strlen(row), static_cast<std::size_t>(p.width - 1))
                << p.name << " row " << r;
        }
    }
    EXPECT_EQ(std::string(pageRow(t, PageId::Welcome, 1)), "   DAVENTRIX   ");
}
