/*
 * Writes a test's picture as a PNG and fails the test, naming the path, when saving does not
 * succeed.
 */
#include "theme_fixture.h"

#include "support/test_env.h"

void SaveTestPicture(const QImage& image, const std::string& name) {
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()))) << path;
}
