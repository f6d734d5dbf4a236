#pragma once
// A new design saved with its menu 1 caption set: designs told apart by their caption once
// they are opened.

#include <gtest/gtest.h>

#include <string>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::test {

inline std::string saveCaptionedDesign(const std::string& path, const char* caption) {
    ApplicationTemplate t{};
    newTemplate(t);
    setSlotText(t.menus[0].caption, caption);
    EXPECT_TRUE(writeTemplateFile(t, path));
    return path;
}

}  // namespace kesta::test
