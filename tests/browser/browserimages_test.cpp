// The four node pictures: drawn at both sizes, and no two alike, so that a folder, a listed
// folder, a valid and an invalid object can be told apart in the tree.
#include "tbrowserimages.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(BrowserImages, FourDistinctPicturesAtBothSizes)
{
    QList<QImage> images;
    for (int i = 0; i < 4; ++i) {
        const QIcon icon = BrowserImage(i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << i;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << i;
        const QImage image = icon.pixmap(16, 16).toImage();
        // Something is drawn in the middle of each picture.
        EXPECT_GT(qAlpha(image.pixel(8, 8)), 0) << i;
        images << image;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(images[i], images[j]) << i << " and " << j;
}
