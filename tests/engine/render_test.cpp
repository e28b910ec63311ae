// Drawing layer: pictures as values, the headless counter and the SDL software renderer's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/backend/sdl/picture_raster.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// An alpha from 0.1 to 0.8 satisfies neither helper, so an antialiased edge pixel fails both kinds
// of check. Sample points therefore have to lie well inside or well outside an outline.
bool covered(const FrameImage& img, int x, int y) { return img.at(x, y).a > 0.8f; }
bool clearAt(const FrameImage& img, int x, int y) { return img.at(x, y).a < 0.1f; }

// A default name is the code point in hex without a prefix, the file name without folder and
// extension, or the shape kind in lower case. The FE0F that follows 2764 leaves no trace in the
// name. A name passed in wins over the default.
TEST(PictureTest, NamesDefaultFromWhatTheyShow) {
    EXPECT_EQ(Picture::emoji({0x1F436}).name(), "1F436");
    EXPECT_EQ(Picture::emoji({0x2764, 0xFE0F}).name(), "2764");
    EXPECT_EQ(Picture::emoji({0x1F436}, "dog").name(), "dog");
    EXPECT_EQ(Picture::file("/a/b/star.png").name(), "star");
    EXPECT_EQ(Picture::shape(ShapeKind::Circle).name(), "circle");
    EXPECT_EQ(Picture().name(), "");
    EXPECT_TRUE(Picture().empty());
    EXPECT_FALSE(Picture::shape(ShapeKind::Rect).empty());
}

// The name takes no part in equality: the same emoji or file path under another name is still
// equal. The numbers that describe a shape do count, each of them varied on its own here.
TEST(PictureTest, EqualityComparesDescriptions) {
    Picture dog = Picture::emoji({0x1F436});
    struct Case {
        Picture a, b;
        bool equal;
    } cases[] = {
        {dog, dog, true},
        {dog, Picture::emoji({0x1F436}, "other name"), true},
        {dog, Picture::emoji({0x1F431}), false},
        {Picture::shape(ShapeKind::RoundRect, 0.2f), Picture::shape(ShapeKind::RoundRect, 0.2f), true},
        {Picture::shape(ShapeKind::RoundRect, 0.2f), Picture::shape(ShapeKind::RoundRect, 0.3f), false},
        {Picture::shape(ShapeKind::Ring, 0, 0.1f), Picture::shape(ShapeKind::Ring, 0, 0.2f), false},
        {Picture::shape(ShapeKind::Circle, 0, 0, 0.1f), Picture::shape(ShapeKind::Circle, 0, 0, 0), false},
        {Picture::shape(ShapeKind::Circle), Picture::shape(ShapeKind::Ring), false},
        {Picture::file("/x.png"), Picture::file("/x.png", "x2"), true},
        {Picture::file("/x.png"), Picture::file("/y.png"), false},
        {Picture(), Picture(), true},
        {Picture(), dog, false},
    };
    // Each pair is compared in both orders, so an operator that looks at only one side's fields
    // would be caught.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.name() << " vs " << c.b.name();
        EXPECT_EQ(c.b == c.a, c.equal) << c.b.name() << " vs " << c.a.name();
    }
}

TEST(HeadlessRendererTest, CountsDrawsPerFrame) {
    auto r = makeHeadlessRenderer({320, 200});
    EXPECT_EQ(r->outputSize(), Vec2(320, 200));
    r->beginFrame(Color::black());
    r->drawPicture(Picture::shape(ShapeKind::Rect), {});
    r->drawPicture(Picture(), {});  // empty pictures draw nothing
    r->drawText("hi", {});
    r->drawText("there", {});
    r->drawPolyline({{0, 0}, {10, 10}}, 2, Color::white());
    r->drawGradientRect({0, 0}, {10, 10}, Color::white(), Color::black());
    r->endFrame();
    // The counters are read after endFrame and still hold the finished frame's totals. Five calls
    // had something to draw, and the empty picture is missing from the count.
    RenderStats s = r->stats();
    EXPECT_EQ(s.pictures, 1);
    EXPECT_EQ(s.texts, 2);
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(s.quads, 1);
    // Counting starts afresh at beginFrame, not at endFrame, so stats of a frame have to be read
    // before the next one begins.
    r->beginFrame(Color::black());
    EXPECT_EQ(r->stats().pictures, 0);
    EXPECT_EQ(r->stats().texts, 0);
}

TEST(HeadlessRendererTest, MeasuresRoughlyAndSavesNothing) {
    auto r = makeHeadlessRenderer({320, 200});
    // The estimate is 0.55 of the size per character of the longest line, and one size per line,
    // whatever the face. "abcd" at 20 gives 44 x 20; "ab\nabcd" at 10 gives 22 x 20, four
    // characters wide and two lines high. Empty text has no height either.
    EXPECT_EQ(r->measureText("abcd", 20, FontFace::Regular), Vec2(0.55f * 20 * 4, 20));
    EXPECT_EQ(r->measureText("ab\nabcd", 10, FontFace::Bold), Vec2(0.55f * 10 * 4, 20));
    EXPECT_EQ(r->measureText("", 20, FontFace::Regular), Vec2(0, 0));
    // The log is shared by the whole process, so it is emptied first; otherwise a line left by an
    // earlier test could satisfy the check below.
    Log::clear();
    EXPECT_FALSE(r->savePng("/tmp/never.png"));
    EXPECT_TRUE(Log::contains("no image in headless mode"));
    EXPECT_TRUE(r->readFrame().empty());
}

// Gives each test a new 64 x 64 renderer and an empty log. Tests that count log lines or texture
// uploads depend on this, since a renderer remembers what it has made and the log outlives a
// single test.
class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        r = makeSoftwareRenderer({64, 64});
    }
    // One frame on a clear background with the given drawing.
    template <class Draw>
    FrameImage frame(Draw draw) {
        // On a clear background the alpha read back is the coverage of what was drawn, which is
        // what covered and clearAt rely on. The renderer stays in r, so a test can still ask for
        // its stats or save the frame afterwards.
        r->beginFrame(Color::clear());
        draw(*r);
        r->endFrame();
        return r->readFrame();
    }
    // Looks only at a fixed list of paths. A font installed elsewhere counts as absent, and the
    // emoji checks are then left out rather than failed.
    static bool emojiFontInstalled() {
        for (const char* p : {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "/usr/share/fonts/noto/NotoColorEmoji.ttf",
                              "/usr/share/fonts/truetype/noto-color-emoji/NotoColorEmoji.ttf",
                              "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf",
                              "/usr/share/fonts/noto-emoji/NotoColorEmoji.ttf", "/usr/local/share/fonts/NotoColorEmoji.ttf"})
            if (std::filesystem::exists(p)) return true;
        return false;
    }
    std::unique_ptr<Renderer> r;
};

TEST_F(SoftwareRendererTest, RoundRectIsTintedInsideAndClearAtTheCorners) {
    Picture frameShape = Picture::shape(ShapeKind::RoundRect, 0.25f);
    // The box runs from 2 to 62 on both axes and the radius is 0.25 * 60 = 15, so the first corner
    // arc is centred on (17, 17). The middle of pixel (3, 3) is about 19 px from there and stays
    // clear, while (3, 32) lies on the straight part of the edge.
    FrameImage img = frame([&](Renderer& rr) { rr.drawPicture(frameShape, {{32, 32}, {60, 60}, 0, Color::hex(0xFF0000)}); });
    ASSERT_EQ(img.width, 64);
    Color mid = img.at(32, 32);
    EXPECT_GT(mid.r, 0.95f);
    EXPECT_LT(mid.g, 0.05f);
    EXPECT_LT(mid.b, 0.05f);
    EXPECT_GT(mid.a, 0.95f);
    // Edge midpoints are inside, the box corners are cut off by the 15 px radius.
    for (auto [x, y] : {std::pair{3, 32}, {60, 32}, {32, 3}, {32, 60}}) EXPECT_TRUE(covered(img, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{3, 3}, {60, 3}, {3, 60}, {60, 60}, {0, 0}}) EXPECT_TRUE(clearAt(img, x, y)) << x << "," << y;
}

TEST_F(SoftwareRendererTest, ShapesCoverWhereTheirOutlineSays) {
    // Points in "in" must be nearly opaque and points in "out" nearly clear. For the circle of
    // radius 30, pixel (32, 5) is about 26.5 px from the centre and inside; (8, 8) is about 33 px
    // away and outside, though still within the 60 px box.
    struct Case {
        Picture picture;
        std::vector<std::pair<int, int>> in, out;
    } cases[] = {
        {Picture::shape(ShapeKind::Rect), {{4, 4}, {59, 59}, {32, 32}}, {{1, 1}, {62, 62}}},
        {Picture::shape(ShapeKind::Circle), {{32, 32}, {32, 5}, {5, 32}}, {{8, 8}, {56, 56}}},
        {Picture::shape(ShapeKind::Ring, 0, 0.2f), {{32, 6}, {58, 32}}, {{32, 32}, {8, 8}}},
        {Picture::shape(ShapeKind::RoundRectOutline, 0.14f, 0.1f), {{32, 4}, {4, 32}}, {{32, 32}, {20, 20}}},
    };
    for (const Case& c : cases) {
        FrameImage img = frame([&](Renderer& rr) { rr.drawPicture(c.picture, {{32, 32}, {60, 60}}); });
        for (auto [x, y] : c.in) EXPECT_TRUE(covered(img, x, y)) << c.picture.name() << " at " << x << "," << y;
        for (auto [x, y] : c.out) EXPECT_TRUE(clearAt(img, x, y)) << c.picture.name() << " at " << x << "," << y;
    }
}

TEST_F(SoftwareRendererTest, SoftEdgesFadeGradually) {
    Picture glow = Picture::shape(ShapeKind::Circle, 0, 0, 0.5f);
    FrameImage img = frame([&](Renderer& rr) { rr.drawPicture(glow, {{32, 32}, {60, 60}}); });
    // The samples lie about 0, 13.5 and 26.5 px from the centre of a circle of radius 30. A hard
    // edge would give the first two the same alpha, so the required gaps of 0.1 show that the fade
    // really passes through the middle sample.
    float centre = img.at(32, 32).a, half = img.at(32, 18).a, rim = img.at(32, 5).a;
    EXPECT_GT(centre, 0.9f);
    EXPECT_GT(half, rim + 0.1f);
    EXPECT_LT(half, centre - 0.1f);
}

TEST_F(SoftwareRendererTest, FillsShowTheirPart) {
    Picture square = Picture::shape(ShapeKind::Rect);
    // Sample points per quadrant: top-left, top-right, bottom-right, bottom-left.
    const std::pair<int, int> quadrants[4] = {{20, 20}, {44, 20}, {44, 44}, {20, 44}};
    // A radial fill starts at the top and runs clockwise, so a quarter shows only the top-right
    // quadrant and a half adds the bottom-right. A horizontal fill grows from the left. The
    // entries of "shown" follow the order of the quadrants array.
    struct Case {
        FillMethod fill;
        float amount, rotation;
        bool shown[4];
    } cases[] = {
        {FillMethod::Radial360, 0.25f, 0, {false, true, false, false}},
        {FillMethod::Radial360, 0.5f, 0, {false, true, true, false}},
        {FillMethod::Radial360, 0.75f, 0, {false, true, true, true}},
        {FillMethod::Radial360, 1, 0, {true, true, true, true}},
        {FillMethod::Radial360, 0, 0, {false, false, false, false}},
        {FillMethod::Horizontal, 0.5f, 0, {true, false, false, true}},
        // Counter-clockwise by 90 degrees: the left half turns to the bottom.
        {FillMethod::Horizontal, 0.5f, 90, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        FrameImage img = frame([&](Renderer& rr) {
            rr.drawPicture(square, {{32, 32}, {48, 48}, c.rotation, Color::white(), c.fill, c.amount});
        });
        for (int q = 0; q < 4; ++q) {
            auto [x, y] = quadrants[q];
            // A quadrant counts as not shown at any alpha up to 0.8, so this checks where the fill
            // lies, not that the rest is fully clear.
            EXPECT_EQ(covered(img, x, y), c.shown[q])
                << "fill " << static_cast<int>(c.fill) << " amount " << c.amount << " rotation " << c.rotation << " quadrant " << q;
        }
    }
}

TEST_F(SoftwareRendererTest, PreserveAspectFitsThePictureInside) {
    Picture circle = Picture::shape(ShapeKind::Circle);
    FrameImage img = frame([&](Renderer& rr) {
        // The largest circle that fits a 60 x 20 box has a diameter of 20 and spans x from 22 to
        // 42. Pixel 8 is inside the box but well outside that circle.
        PictureDraw d{{32, 32}, {60, 20}};
        d.preserveAspect = true;
        rr.drawPicture(circle, d);
    });
    EXPECT_TRUE(covered(img, 32, 32));
    EXPECT_TRUE(clearAt(img, 8, 32));  // a stretched ellipse would reach here
}

TEST_F(SoftwareRendererTest, EmojiRendersInColour) {
    if (!emojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    Picture apple = Picture::emoji({0x1F34E});
    FrameImage img = frame([&](Renderer& rr) { rr.drawPicture(apple, {{32, 32}, {56, 56}}); });
    // Red must exceed the stronger of green and blue by 0.3, so white, grey and black pixels never
    // count. A single-colour glyph or a grey tile would leave the count at zero.
    int coloured = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color c = img.at(x, y);
            if (c.a > 0.5f && c.r - std::max(c.g, c.b) > 0.3f) ++coloured;  // the apple is red
        }
    EXPECT_GT(coloured, 200);
    // A missing glyph is logged with the word "emoji", so a quiet log shows that the picture came
    // from the font and not from the plain tile.
    EXPECT_FALSE(Log::contains("emoji"));
}

// A picture keeps no pixels of its own once drawn; drawn later at a size that needs a halved copy, it is
// made again and looks as it does on a renderer that never drew it large.
TEST_F(SoftwareRendererTest, PicturesDrawnSmallerLaterMatchAFreshRenderer) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string png = (std::filesystem::temp_directory_path() / ("pairo_levels_" + std::to_string(getpid()) + ".png")).string();
    // The fixture's renderer only makes the source image, a green circle on a clear background;
    // the comparison below uses renderers of its own.
    frame([&](Renderer& rr) { rr.drawPicture(Picture::shape(ShapeKind::Circle), {{32, 32}, {60, 60}, 0, Color::hex(0x00FF00)}); });
    ASSERT_TRUE(r->savePng(png));
    std::vector<Picture> pictures = {Picture::file(png)};
    if (emojiFontInstalled()) pictures.push_back(Picture::emoji({0x1F34E}));
    auto draw = [](Renderer& rr, const Picture& p, float size) { rr.drawPicture(p, {{32, 32}, {size, size}}); };
    for (const Picture& p : pictures) {
        auto drawnLarge = makeSoftwareRenderer({64, 64}), fresh = makeSoftwareRenderer({64, 64});
        // The sizes go down and up again, so the last step also checks that the small version made
        // for 9 px is not stretched back up for 56 px.
        for (float size : {56.0f, 9.0f, 56.0f}) {
            drawnLarge->beginFrame(Color::clear());
            draw(*drawnLarge, p, size);
            drawnLarge->endFrame();
            fresh->beginFrame(Color::clear());
            draw(*fresh, p, size);
            fresh->endFrame();
            // The pixels must be identical, with no tolerance. The fresh renderer is then
            // replaced, so at each size it has drawn nothing before, while drawnLarge carries its
            // history through all three.
            EXPECT_TRUE(drawnLarge->readFrame().rgba == fresh->readFrame().rgba) << p.name() << " at " << size;
            fresh = makeSoftwareRenderer({64, 64});
        }
    }
    // A picture that failed to load in both renderers would give equal frames and pass the
    // comparison, so the log is checked as well. The file may be removed only after the loop,
    // because the renderers load it there.
    EXPECT_FALSE(Log::contains("render:")) << "nothing failed to load again";
    std::filesystem::remove(png);
}

TEST_F(SoftwareRendererTest, MissingEmojiLogsOnceAndDrawsAPlainTile) {
    Picture unknown = Picture::emoji({0x10FFFD});  // private use: in no font
    FrameImage img;
    // The second frame asks for the same glyph again; the failure has to be remembered, or each
    // frame would add another error to the log.
    for (int i = 0; i < 2; ++i)
        img = frame([&](Renderer& rr) { rr.drawPicture(unknown, {{32, 32}, {40, 40}}); });
    int errors = 0;
    for (const LogLine& l : Log::lines())
        if (l.level == LogLevel::Error && l.text.find("emoji") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(covered(img, 32, 32));
}

TEST_F(SoftwareRendererTest, TextLeavesPixelsInItsBox) {
    // The text needs a wider target than the fixture's, so this test uses its own renderer. Only
    // the log clearing of the fixture matters here.
    auto r2 = makeSoftwareRenderer({200, 60});
    r2->beginFrame(Color::clear());
    r2->drawText("Pairo", {{100, 30}, {200, 60}, 40, FontFace::Bold, TextAlign::Center, Color::hex(0x00FF00)});
    r2->endFrame();
    FrameImage img = r2->readFrame();
    Vec2 shortText = r2->measureText("Pa", 40, FontFace::Bold), longText = r2->measureText("Pairo", 40, FontFace::Bold);
    // Centred: no ink outside the measured width around the middle.
    float margin = (200 - longText.x) / 2;
    int inked = 0, outside = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            Color c = img.at(x, y);
            if (c.a < 0.5f) continue;
            ++inked;
            // One pixel of slack on each side allows for antialiasing and for rounding of the
            // centred position.
            if (x < margin - 1 || x > 200 - margin + 1) ++outside;
            EXPECT_LT(std::max(c.r, c.b), 0.05f);
            // A partly covered edge pixel on a clear background can hold a green darkened by its
            // alpha, so only almost opaque pixels must show the full colour.
            if (c.a > 0.99f) {
                EXPECT_GT(c.g, 0.95f);
            }
        }
    }
    EXPECT_GT(inked, 300);
    EXPECT_EQ(outside, 0);
    // Without a real margin there would be no columns left in which ink could count as outside,
    // and that check would pass for nothing.
    EXPECT_GT(margin, 10);
    EXPECT_GT(shortText.x, 0);
    EXPECT_GT(longText.x, shortText.x);
    // The tolerance accepts line heights from 38.4 to 54.4. The next check needs only a ratio: two
    // lines must be more than one and a half times as high as one.
    EXPECT_NEAR(longText.y, 40 * 1.16f, 8);
    EXPECT_GT(r2->measureText("a\nb", 40, FontFace::Regular).y, longText.y * 1.5f);
}

// A frame lacking many pictures and texts has them made ahead, several at once; it looks as the same frame
// does when each of them was made on its own first.
TEST_F(SoftwareRendererTest, AFrameMadeAheadOnThreadsMatchesOneMadePieceByPiece) {
    // Each piece is one draw call kept as a function, so the same calls can be replayed together
    // in one frame or each in a frame of its own. The pieces refer to the arrays below, which must
    // outlive them.
    std::vector<std::function<void(Renderer&)>> pieces;
    // "Pairo" appears twice, at index 0 in Regular 18 and at index 5 in Bold 24, so one string has
    // to yield two different images.
    const char* words[] = {"Pairo", "Classic", "Clear the board", "Bombs, a clock", "Two\nlines", "Pairo"};
    for (int i = 0; i < 6; ++i)
        pieces.push_back([i, &words](Renderer& rr) {
            // Texts of one font are made one after the other, of different fonts at once.
            rr.drawText(words[i], {{160, 20.0f + 30 * i}, {300, 40}, i < 3 ? 18.0f : 24.0f,
                                   i < 3 ? FontFace::Regular : FontFace::Bold, TextAlign::Left, Color::hex(0x10E0A0)});
        });
    const Picture shapes[] = {Picture::shape(ShapeKind::RoundRect, 0.2f), Picture::shape(ShapeKind::Circle),
                              Picture::shape(ShapeKind::Ring, 0, 0.3f, 0.5f), Picture::shape(ShapeKind::RoundRect, 0.1f, 0, 0.1f)};
    // Each of the four shapes is drawn twice: small at widths 24, 30, 36 and 42, then large at
    // 280, 260, 240 and 220. Heights are 0.6 of the width.
    for (int i = 0; i < 8; ++i)
        pieces.push_back([i, &shapes](Renderer& rr) {
            // The last ones are large enough to be kept as their edges.
            const float size = i < 4 ? 24.0f + 6 * i : 280.0f - 20 * (i - 4);
            rr.drawPicture(shapes[i % 4], {{40.0f + 30 * i, 100}, {size, size * 0.6f}, 0, Color::hex(0xFFC040, 0.8f)});
        });
    auto frameOf = [](Renderer& rr, auto&& draw) {
        rr.beginFrame(Color::hex(0x203040));
        draw(rr);
        rr.endFrame();
        return rr.readFrame();
    };
    auto all = [&](Renderer& rr) {
        for (auto& piece : pieces) piece(rr);
    };
    auto ahead = makeSoftwareRenderer({320, 200}), oneByOne = makeSoftwareRenderer({320, 200});
    // This has to be the renderer's first frame: with nothing made yet, all the pictures and texts
    // are missing at once.
    const FrameImage madeAhead = frameOf(*ahead, all);
    // Each piece gets its own frame and the results are discarded; what counts is that they stay
    // cached for the full frame that follows. Zero uploads in that frame proves that they did.
    for (auto& piece : pieces) frameOf(*oneByOne, piece);
    const FrameImage madeAlone = frameOf(*oneByOne, all);
    EXPECT_EQ(oneByOne->stats().textureUploads, 0) << "everything was made before";
    EXPECT_TRUE(madeAhead.rgba == madeAlone.rgba);
    EXPECT_FALSE(Log::contains("render:"));
}

TEST_F(SoftwareRendererTest, CachesWhatItRasterised) {
    Picture tile = Picture::shape(ShapeKind::RoundRect, 0.14f);
    // Returns how many textures this one frame had to upload. Zero means that all it drew was
    // found in the cache.
    auto draw = [&](float size) {
        r->beginFrame(Color::clear());
        r->drawPicture(tile, {{32, 32}, {size, size}});
        r->drawPicture(Picture::shape(ShapeKind::RoundRect, 0.14f), {{32, 32}, {size, size}});  // equal picture
        r->drawText("12", {{32, 32}, {64, 64}, 20});
        r->endFrame();
        return r->stats().textureUploads;
    };
    EXPECT_GT(draw(40), 0);
    // The second picture is built anew on each call, so finding it again depends on comparing what
    // pictures describe, not which object is passed.
    EXPECT_EQ(draw(40), 0);
    // A small scale change stays within one size step.
    EXPECT_EQ(draw(40.5f), 0);
    // At 60 the tile is too far from the cached size and is made again. The text keeps its size of
    // 20 throughout, so the new upload comes from the shape.
    EXPECT_GT(draw(60), 0);
}

TEST_F(SoftwareRendererTest, PolylineCoversItsPathWithRoundJoinsAndCaps) {
    FrameImage img = frame([&](Renderer& rr) { rr.drawPolyline({{12, 12}, {50, 12}, {50, 50}}, 8, Color::white()); });
    // The line reaches 4 px to each side of its path. Pixel (9, 12) lies before the first point,
    // where only a cap can cover it, and (52, 10) is about 2.9 px from the corner, on the outer
    // side of the turn, where only the join can.
    for (auto [x, y] : {std::pair{30, 12}, {50, 30}, {50, 12}, {52, 10}, {9, 12}}) EXPECT_TRUE(covered(img, x, y)) << x << "," << y;
    // A mitre would fill the outer corner at (54, 8); a round join and cap stay within 4 px of the path.
    for (auto [x, y] : {std::pair{53, 8}, {30, 20}, {6, 12}, {40, 30}}) EXPECT_TRUE(clearAt(img, x, y)) << x << "," << y;
}

TEST_F(SoftwareRendererTest, PolylineTapersFromItsStartWidthToItsEndWidth) {
    // Widths 16 -> 2 from x = 8 to x = 56: about 14 px wide near the start, 3 px near the end.
    for (bool reversed : {false, true}) {
        const std::vector<Vec2> path = reversed ? std::vector<Vec2>{{56, 32}, {32, 32}, {8, 32}}
                                                : std::vector<Vec2>{{8, 32}, {32, 32}, {56, 32}};
        FrameImage img = frame([&](Renderer& rr) { rr.drawPolyline(path, 16, 2, Color::white()); });
        // Both sample columns lie about 3.5 px from an end of the path. Reversing the points must
        // swap wide and thin, because the taper follows the order of the path and not the screen
        // direction.
        const int wide = reversed ? 52 : 11, thin = reversed ? 11 : 52;
        for (int y : {26, 32, 38}) EXPECT_TRUE(covered(img, wide, y)) << reversed << " wide end, y " << y;
        EXPECT_TRUE(covered(img, thin, 32)) << reversed;
        for (int y : {27, 37}) EXPECT_TRUE(clearAt(img, thin, y)) << reversed << " thin end, y " << y;
    }
}

TEST_F(SoftwareRendererTest, TranslucentPolylineDoesNotDarkenItsJoins) {
    // If the two segments were blended one after the other, their overlap would reach 0.5 + 0.5 *
    // 0.5 = 0.75. The three points compared below lie in that overlap and may differ from the
    // straight part by only 0.06.
    FrameImage img = frame([&](Renderer& rr) { rr.drawPolyline({{12, 12}, {50, 12}, {50, 50}}, 10, Color::white().withAlpha(0.5f)); });
    float along = img.at(30, 12).a;
    EXPECT_NEAR(along, 0.5f, 0.05f);
    for (auto [x, y] : {std::pair{50, 12}, {48, 14}, {52, 10}}) EXPECT_NEAR(img.at(x, y).a, along, 0.06f) << x << "," << y;
}

TEST_F(SoftwareRendererTest, GradientRunsTopToBottom) {
    FrameImage img = frame([&](Renderer& rr) { rr.drawGradientRect({32, 32}, {64, 64}, Color::hex(0xFF0000), Color::hex(0x0000FF)); });
    // The gradient fills all 64 rows. Row 1 is about 2 % of the way down and still almost pure
    // red, row 62 mirrors it in blue, and row 32 holds about half of each.
    EXPECT_GT(img.at(32, 1).r, 0.9f);
    EXPECT_GT(img.at(32, 62).b, 0.9f);
    EXPECT_NEAR(img.at(32, 32).r, 0.5f, 0.1f);
}

TEST_F(SoftwareRendererTest, MissingFileLogsOnceAndDrawsNothing) {
    Picture missing = Picture::file("/nonexistent/picture.png");
    FrameImage img;
    // As with a missing glyph, the second frame must not report the failure again. Unlike an
    // emoji, a missing file gets no tile in its place.
    for (int i = 0; i < 2; ++i) img = frame([&](Renderer& rr) { rr.drawPicture(missing, {{32, 32}, {40, 40}}); });
    int errors = 0;
    for (const LogLine& l : Log::lines())
        if (l.level == LogLevel::Error && l.text.find("/nonexistent/picture.png") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(clearAt(img, 32, 32));
    // The draw is counted although it left no pixels; the total covers the last frame alone, not
    // both.
    EXPECT_EQ(r->stats().pictures, 1);
}

TEST_F(SoftwareRendererTest, BadDrawsAreIgnored) {
    // Comparisons with NaN are false, so a test such as "size <= 0" lets it through. The draws
    // below mix NaN, infinity, negative sizes, empty content, malformed UTF-8 and a path of zero
    // length.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    Picture shape = Picture::shape(ShapeKind::RoundRect, nan, inf, nan);
    FrameImage img = frame([&](Renderer& rr) {
        rr.drawPicture(shape, {{32, 32}, {nan, 10}});
        rr.drawPicture(shape, {{nan, 32}, {10, 10}});
        rr.drawPicture(shape, {{32, 32}, {inf, inf}});
        rr.drawPicture(shape, {{32, 32}, {-5, 10}});
        rr.drawPicture(Picture::emoji({}), {{32, 32}, {10, 10}});
        rr.drawPicture(Picture::file(""), {{32, 32}, {10, 10}});
        rr.drawText("", {{32, 32}, {64, 64}});
        rr.drawText("x", {{32, 32}, {64, 64}, -3});
        rr.drawText("\xff\xfe broken", {{32, 32}, {64, 64}, nan});
        rr.drawPolyline({{1, 1}, {nan, 3}, {5, 5}}, nan, Color::white());
        rr.drawPolyline({{1, 1}, {1, 1}}, -2, Color::white());
        rr.drawGradientRect({32, 32}, {nan, 5}, Color::white(), Color::white());
    });
    // Only the plain tile standing in for the empty emoji shows.
    int stray = 0;
    // The tile is 10 px wide around (32, 32). Pixels more than 6 away on either axis must stay
    // clear, which leaves about a pixel of slack around it.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!clearAt(img, x, y) && (std::abs(x - 32) > 6 || std::abs(y - 32) > 6)) ++stray;
    EXPECT_EQ(stray, 0);
    EXPECT_TRUE(covered(img, 32, 32));
    EXPECT_EQ(r->measureText("abc", nan, FontFace::Regular), Vec2(0, 0));
}

TEST_F(SoftwareRendererTest, SavesAndReloadsAFrameAsPng) {
    std::string path = (std::filesystem::temp_directory_path() / "pairo_render_test.png").string();
    EXPECT_TRUE(r->readFrame().empty());  // nothing finished yet
    frame([&](Renderer& rr) { rr.drawPicture(Picture::shape(ShapeKind::Circle), {{32, 32}, {40, 40}, 0, Color::hex(0x00FF00)}); });
    // Stops the test on failure, because file_size throws when the file does not exist.
    ASSERT_TRUE(r->savePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    // Read back through the File picture path: the saved circle draws green again.
    auto r2 = makeSoftwareRenderer({64, 64});
    r2->beginFrame(Color::clear());
    // The box is as large as the saved image, so it is drawn back at its own size. The clear
    // corner checked below shows that the PNG kept its transparency.
    r2->drawPicture(Picture::file(path), {{32, 32}, {64, 64}});
    r2->endFrame();
    FrameImage img = r2->readFrame();
    EXPECT_GT(img.at(32, 32).g, 0.9f);
    EXPECT_TRUE(clearAt(img, 2, 2));
    std::filesystem::remove(path);
    // A folder that does not exist is reported through the return value, not by an exception.
    EXPECT_FALSE(r->savePng("/nonexistent/dir/x.png"));
}

// Tinted copies drawn one to one (coloured, faded texts) are blended by stretchBlend on the software
// target; they come out as SDL's own blend gives them, up to its rounding (3 of 255), over any background.
TEST(TintedCopies, BlendLikeSdlsBlendUpToRounding) {
    struct Case {
        const char* what;
        Color tint;
        Vec2 at;
    };
    // The tints cover full and partial opacity, light and dark. The last label is centred at x =
    // 10 in a box 160 wide, so its box starts at -70 and the text is cut by the target's edge.
    const Case cases[] = {
        {"a coloured label", Color::hex(0x10E0A0), {90, 40}},
        {"a label fading out", Color::hex(0xFFFFFF, 0.35f), {90, 70}},
        {"a dark label half faded", Color::hex(0x203040, 0.6f), {90, 100}},
        {"a label cut by the left edge", Color::hex(0xFFC040, 0.8f), {10, 130}},
    };
    auto frame = [&](bool ours, const Case& c) {
        auto r = makeSoftwareRenderer({200, 160});
        // Chooses between stretchBlend and SDL's own blend before anything is drawn. The cast to a
        // reference throws if the renderer is of another type.
        dynamic_cast<SdlRenderer&>(*r).setStretchBlend(ours);
        r->beginFrame(Color::hex(0x16505A));
        // The gradient and the half transparent panel give the label a background that varies from
        // row to row, so the blend is compared over many different colours.
        r->drawGradientRect({100, 80}, {200, 160}, Color::hex(0x0E3B43), Color::hex(0xF4E9D8));
        r->drawPicture(Picture::shape(ShapeKind::RoundRect, 0.2f), {{100, 80}, {120, 90}, 0, Color::hex(0xE07A7A, 0.5f)});
        r->drawText("Pairo 1234", TextDraw{c.at, {160, 30}, 22, FontFace::Bold, TextAlign::Center, c.tint});
        r->endFrame();
        return r->readFrame();
    };
    for (const Case& c : cases) {
        const FrameImage mine = frame(true, c), sdls = frame(false, c);
        ASSERT_EQ(mine.rgba.size(), sdls.rgba.size()) << c.what;
        float worst = 0;
        int differ = 0;
        for (int y = 0; y < mine.height; ++y)
            for (int x = 0; x < mine.width; ++x) {
                const Color a = mine.at(x, y), b = sdls.at(x, y);
                // The difference at a pixel is that of its worst colour channel; alpha is not
                // compared.
                const float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
                worst = std::max(worst, d);
                differ += d > 0;
            }
        // SDL truncates at each of its three steps (tint, alpha, blend) where stretchBlend rounds.
        EXPECT_LE(worst, 3.5f / 255) << c.what;
        // Two identical images would also pass the limit above, so at least one pixel must differ
        // to prove that the switch took effect.
        EXPECT_GT(differ, 0) << c.what << ": the same pixels; was the copy blended by SDL both times?";
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Very soft shapes are rasterised small and stretched; drawn, they still match the exact coverage of the
// shape (a round one squeezed to the box, as a stretched draw shows it) everywhere on screen.
TEST(SoftShapeTest, SmallRasterStretchedMatchesTheExactShape) {
    struct Case {
        const char* what;
        PictureDesc desc;
        Vec2 size;
        // The default is the middle of the 320 x 200 target. Only the last case moves it: centred
        // at x = 20 with a width of 280, its box starts at -120.
        Vec2 center{160, 100};
    } cases[] = {
        {"vignette ring", *Picture::shape(ShapeKind::Ring, 0, 0.35f, 0.6f).desc(), {300, 190}},
        {"glow circle", *Picture::shape(ShapeKind::Circle, 0, 0, 0.5f).desc(), {120, 180}},
        {"soft panel", *Picture::shape(ShapeKind::RoundRect, 0.2f, 0, 0.4f).desc(), {280, 110}},
        // Reaching past the target: what is off it is trimmed before stretching, the rest must not move.
        {"vignette larger than the target", *Picture::shape(ShapeKind::Ring, 0, 0.35f, 0.6f).desc(), {400, 250}},
        {"soft panel off the left edge", *Picture::shape(ShapeKind::RoundRect, 0.2f, 0, 0.4f).desc(), {280, 110}, {20, 70}},
    };
    for (const Case& c : cases) {
        auto r = makeSoftwareRenderer({320, 200});
        r->beginFrame(Color::clear());
        r->drawPicture(Picture(std::make_shared<PictureDesc>(c.desc)), {c.center, c.size});
        r->endFrame();
        const FrameImage img = r->readFrame();
        const bool round = c.desc.shape == ShapeKind::Circle || c.desc.shape == ShapeKind::Ring;
        // A round shape is computed as a circle in a square of the longer side, then squeezed to
        // the box. The sample point is scaled the opposite way: in the 120 x 180 glow the side is
        // 180, so a point 30 px right of the centre is looked up at 30 * 180 / 120 = 45.
        const float side = std::max(c.size.x, c.size.y);
        float worst = 0;
        // Every third row and column is sampled, which still spreads about 7000 points over the
        // whole target.
        for (int y = 0; y < 200; y += 3) {
            for (int x = 0; x < 320; x += 3) {
                // Positions are taken at the middle of a pixel, relative to the shape's centre.
                const float px = x + 0.5f - c.center.x, py = y + 0.5f - c.center.y;
                const float expected = round ? raster::shapeCoverage(c.desc, side, side, px * side / c.size.x, py * side / c.size.y)
                                             : raster::shapeCoverage(c.desc, c.size.x, c.size.y, px, py);
                // Outside its box the shape must leave nothing at all, so the expected coverage
                // there is zero whatever the formula would give.
                const bool inside = std::fabs(px) < c.size.x / 2 && std::fabs(py) < c.size.y / 2;
                worst = std::max(worst, std::fabs(img.at(x, y).a - (inside ? expected : 0.0f)));
            }
        }
        // Stretching on the software target costs up to about 0.1 on hard edges; smooth ones stay closer.
        EXPECT_LT(worst, 0.06f) << c.what;
    }
}

}  // namespace
}  // namespace engine
