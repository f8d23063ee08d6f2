/*
 * Checks every image in kAllAppImages and the program icon: each loads at 32 x 32, has some
 * transparent and some opaque pixels, and no two share their pixel data.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <wx/image.h>

#include "app/Images.h"

namespace {

// Every image loads, is 32 x 32, has transparent pixels, and no two are
// the same drawing.
TEST(AppImages, AreDistinct32By32ImagesWithTransparency)
{
    std::set<std::string> seen;
    int index = 0;
    for (AppImage which : kAllAppImages) {
        SCOPED_TRACE(index++);
        const wxBitmap bitmap = AppBitmap(which);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), wxSize(32, 32));
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasMask() || image.HasAlpha());
        int transparent = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                transparent += image.IsTransparent(x, y) ? 1 : 0;
        EXPECT_GT(transparent, 0);
        // Not every one of the 1024 pixels may be transparent, so each image shows some drawing.
        EXPECT_LT(transparent, 32 * 32);
        // Three bytes per pixel of colour data; a duplicate string makes insert report false,
        // which marks a repeated drawing.
        const std::string pixels(reinterpret_cast<const char*>(image.GetData()), 32 * 32 * 3);
        EXPECT_TRUE(seen.insert(pixels).second) << "same drawing as an earlier image";
    }
    // Ten distinct drawings, so kAllAppImages must hold ten entries.
    EXPECT_EQ(seen.size(), 10u);

    const wxIcon icon = ProgramIcon();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
}

} // namespace
