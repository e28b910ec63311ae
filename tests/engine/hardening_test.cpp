// Files that ask for too much or hold values of the wrong kind: each is refused (or clamped) with one clear
// message, without a crash, a hang or a stack overflow; and leaving a huge scene is linear in its size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/effects/particle_system.h"
#include "engine/runtime/engine_components.h"
#include "engine/render/picture.h"
#include "engine/scene/asset_codecs.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_asset.h"
#include "engine/services/mobile_services.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 30.0;

// The smallest component with a reflected field. SetUp registers it under its name, so scene texts
// can ask for it in bulk or give it as a wrong override.
class HardProbe : public Component {
public:
    int count = 0;
    template <class B>
    static void reflect(B& b) {
        b.field("count", &HardProbe::count);
    }
};

// Creates the parent folders first, so callers can name files in folders that do not exist yet,
// and replaces whatever the file held.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// {"name": "N", "children": [ ... depth levels ... ]}
std::string nested(int depth, const std::string& leaf = "{\"name\": \"Leaf\"}") {
    // Each level opens an object and a list, so depth counts objects and the brackets go twice as
    // deep: nested(200) is 200 objects above the leaf and 401 open brackets at its deepest.
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"name\": \"L\", \"children\": [";
    s += leaf;
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Joins n copies with commas and none in front: three copies of x give x,x,x. The reserve counts
// one comma a copy, so a list of 100000 items is built without growing the string again.
std::string repeated(const std::string& item, size_t n) {
    std::string s;
    s.reserve((item.size() + 1) * n);
    for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
    return s;
}

// Gives each test an assets folder of its own. The log, the registry and the template and
// controller caches are shared by the whole process, so they are set up and cleared around every
// test.
class HardeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pairo-hardening-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Log::setEcho(false);
        Log::clear();
        registerEngineComponents();
        Registry::add<HardProbe>("HardProbe");
    }
    void TearDown() override {
        // The engine goes first, while the folder it was started on still exists. The caches are
        // cleared next, or a later test asking for the same name could be given this test's asset.
        engine.reset();
        Template::clearCache();
        AnimatorController::clearCache();
        // With an error code remove_all reports trouble instead of throwing, so the log is still
        // cleared and its echo turned back on.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::clear();
        Log::setEcho(true);
    }
    // Writes the scenes (and templates, controllers) and starts an engine on that assets folder.
    void start(const std::vector<std::pair<std::string, std::string>>& scenes) {
        // Builds the quoted names for build.json in the order given: scenes A and B become "A",
        // "B". The name serves both as the file name and as the entry in the list.
        std::string list;
        for (const auto& [name, text] : scenes) {
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
            writeText(dir / "scenes" / (name + ".json"), text);
        }
        writeText(dir / "build.json", "{\"scenes\": [" + list + "]}");
        EngineConfig config;
        config.assetsDir = dir.string();
        config.headless = true;
        engine = std::make_unique<Engine>(config);
        // ASSERT ends only the function it stands in, which must return void. That is why start
        // returns nothing.
        ASSERT_TRUE(engine->scenes().readBuildList());
    }
    // Copies the texts of the error lines in log order, so the result stays valid after the log is
    // cleared or written to again.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : Log::lines())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }
    fs::path dir;
    std::unique_ptr<Engine> engine;
};

// One bad scene. The scene name is also its file name, and every part in mentions must be found in
// the single error line.
struct RefusedCase {
    std::string scene;
    std::function<std::string(const fs::path& assets)> make;  // writes templates if any, returns the scene
    std::vector<std::string> mentions;
};

// All the scenes are written up front and tried on one engine. Fine is loaded first and must still
// be there after each refusal, so a failed load may not tear down the running scene.
TEST_F(HardeningTest, FilesThatAskTooMuchOrHoldWrongKindsAreRefusedWithOneMessage) {
    const std::vector<RefusedCase> cases = {
        {"NameNumber", [](const fs::path&) { return R"({"objects": [{"name": 5}]})"; }, {"name", "a string"}},
        {"NameList", [](const fs::path&) { return R"({"objects": [{"name": [1, 2]}]})"; }, {"name", "a list"}},
        {"NameBool", [](const fs::path&) { return R"({"objects": [{"name": true}]})"; }, {"name", "a bool"}},
        {"NameNull", [](const fs::path&) { return R"({"objects": [{"name": null}]})"; }, {"name", "null"}},
        {"ChildNameObject",
         [](const fs::path&) { return R"({"objects": [{"name": "A", "children": [{"name": {"x": 1}}]}]})"; },
         {"\"A/(unnamed)\"", "name", "an object"}},
        {"TemplateNameNumber",
         [](const fs::path& a) {
             writeText(a / "templates" / "Numbered.json", R"({"name": 12, "components": []})");
             return R"({"objects": [{"template": "Numbered"}]})";
         },
         {"Numbered", "name", "an integer"}},
        {"CopyNameNumber",
         [](const fs::path& a) {
             writeText(a / "templates" / "Plain.json", R"({"name": "Plain"})");
             return R"({"objects": [{"template": "Plain", "name": 3.5}]})";
         },
         {"name", "a number"}},
        {"OverrideOfBadComponentList",
         [](const fs::path& a) {
             // All cases write into the same templates folder before any is loaded, so template
             // names must differ between cases: hence Plain, Plain2 and Plain3.
             writeText(a / "templates" / "Plain2.json", R"({"name": "Plain2"})");
             return R"({"objects": [{"template": "Plain2", "override": [{"type": "HardProbe", "count": 1}]}]})";
         },
         {"override", "HardProbe"}},
        {"ScaleHuge", [](const fs::path&) { return R"({"objects": [{"name": "A", "scale": 1e300}]})"; },
         {"scale", "out of range"}},
        {"PositionFarOut", [](const fs::path&) { return R"({"objects": [{"name": "Board", "position": [0, -1e20]}]})"; },
         {"\"Board\"", "position", "beyond what the physics can represent"}},
        {"ChildSizeFarOut",
         [](const fs::path&) { return R"({"objects": [{"name": "A", "children": [{"name": "B", "size": [3e7, 1]}]}]})"; },
         {"\"A/B\"", "size", "beyond what the physics can represent"}},
        {"ScaleFarOut", [](const fs::path&) { return R"({"objects": [{"name": "A", "scale": [1, 1e6]}]})"; },
         {"scale", "beyond what the physics can represent"}},
        {"CopyPositionFarOut",
         [](const fs::path& a) {
             writeText(a / "templates" / "Plain3.json", R"({"name": "Plain3"})");
             return R"({"objects": [{"template": "Plain3", "position": [1e9, 0]}]})";
         },
         {"position", "beyond what the physics can represent"}},
        {"FrameRateHuge",
         [](const fs::path&) { return R"({"objects": [], "targetFrameRate": 99999999999999})"; },
         {"targetFrameRate"}},
        {"DeepJson", [](const fs::path&) { return "{\"objects\": [" + nested(15000) + "]}"; },
         {"nested deeper than"}},
        {"DeepThroughTemplates",
         [](const fs::path& a) {
             // Each file is within the bracket cap; the copy placed at the bottom takes the tree past the depth cap.
             writeText(a / "templates" / "Tall.json", nested(200));
             // The scene goes 100 levels down, Tall adds 200 more and its leaf one, so the tree is
             // 301 deep against a cap of 256. Neither file passes the cap alone, so depth has to
             // be counted across templates.
             return "{\"objects\": [" + nested(100, "{\"template\": \"Tall\"}") + "]}";
         },
         {"nest deeper than 256"}},
        {"TemplateBomb",
         [](const fs::path& a) {
             // Eight nested ten-way levels in a few KB ask for 10^8 objects.
             for (int level = 0; level < 8; ++level) {
                 // Levels 0 to 6 name the next file ten times and level 7 holds plain leaves. No
                 // template leads back to itself, so a check for cycles would not stop this; the
                 // count of objects has to, long before the tree is complete.
                 const std::string child = level == 7 ? R"({"name": "Leaf"})"
                                                      : "{\"template\": \"Bomb" + std::to_string(level + 1) + "\"}";
                 writeText(a / "templates" / ("Bomb" + std::to_string(level) + ".json"),
                           "{\"name\": \"B\", \"children\": [" + repeated(child, 10) + "]}");
             }
             return R"({"objects": [{"template": "Bomb0"}]})";
         },
         {"more than 100000 objects"}},
        {"ManyComponents",
         [](const fs::path&) {
             // One object with 100000 components stays within the object cap, so only the separate
             // limit of 256 components can refuse it.
             return "{\"objects\": [{\"name\": \"A\", \"components\": [" +
                    repeated(R"({"type": "HardProbe"})", 100000) + "]}]}";
         },
         {"\"A\"", "components", "more than 256"}},
        {"ManySiblings",
         [](const fs::path&) { return "{\"objects\": [" + repeated(R"({"name": "o"})", 100001) + "]}"; },
         {"more than 100000 objects"}},
    };
    std::vector<std::pair<std::string, std::string>> scenes{{"Fine", R"({"objects": [{"name": "Fine"}]})"}};
    // Calling make here puts the templates on disk before start builds the engine.
    for (const auto& c : cases) scenes.push_back({c.scene, c.make(dir)});
    start(scenes);
    ASSERT_TRUE(engine->scenes().loadNow("Fine"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Drops the lines of the case before, so the count of errors below belongs to this load
        // alone.
        Log::clear();
        EXPECT_FALSE(engine->scenes().loadNow(c.scene));
        const auto lines = errors();
        // Exactly one line: the refusal is reported once and not again by the callers it passes
        // through on its way up.
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.scene + ".json"), std::string::npos) << lines[0];
        for (const auto& part : c.mentions)
            EXPECT_NE(lines[0].find(part), std::string::npos) << "\"" << part << "\" missing in " << lines[0];
        // Both the name and the objects are checked, since a load could fail after clearing the
        // tree and still report the old name.
        EXPECT_EQ(engine->scenes().activeName(), "Fine");
        ASSERT_NE(engine->sceneRoot().find("Fine"), nullptr);
    }
}

TEST_F(HardeningTest, ControllerWithTooManyStatesIsRefusedAtOnce) {
    start({{"Fine", R"({"objects": []})"}});
    std::string states;
    // The inner brackets matter: they make the right side a std::string first, as two character
    // pointers cannot be added. The result is a list of states S0 to S99999.
    for (int i = 0; i < 100000; ++i) states += (i ? "," : "") + ("{\"name\": \"S" + std::to_string(i) + "\"}");
    writeText(dir / "animations" / "huge.json", "{\"states\": [" + states + "]}");
    // 1e300 is valid JSON and a finite double, but far beyond the largest float, about 3.4e38. It
    // checks that a key which only overflows on narrowing is refused too.
    writeText(dir / "animations" / "farkey.json",
              R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha", "keys": [[1e300, 1]]}]}}]})");
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {{"huge", "more than 256"}, {"farkey", "finite number"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        // A refused controller is not null but has no states, so callers tell failure by
        // states().empty(). The link and FIFO tests below rely on the same rule.
        AnimatorControllerPtr controller = AnimatorController::load(c.name);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->states().empty());
        ASSERT_EQ(errors().size(), 1u) << ::testing::PrintToString(errors());
        EXPECT_NE(errors()[0].find(c.problem), std::string::npos) << errors()[0];
    }
}

TEST_F(HardeningTest, ParticleCountsAndRatesAreClampedWithALogLine) {
    // Burst asks for the largest int in both counts. Stream asks for a rate near the largest
    // float, about 1e37 particles in a single frame, which no int can hold.
    start({{"Sparks", R"({"objects": [
        {"name": "Burst", "components": [{"type": "ParticleSystem", "burstCount": 2147483647,
                                          "maxParticles": 2147483647, "lifetime": 10}]},
        {"name": "Stream", "components": [{"type": "ParticleSystem", "burstCount": 0, "rate": 3.4e38,
                                           "loop": true, "lifetime": 10}]}]})"}});
    ASSERT_TRUE(engine->scenes().loadNow("Sparks"));
    // Five steps make a sixth of a second, well short of the ten second lifetime, so no particle
    // dies of age and the counts show what was emitted.
    for (int i = 0; i < 5; ++i) engine->step(kFrame);
    auto* burst = engine->sceneRoot().find("Burst")->getComponent<ParticleSystem>();
    auto* stream = engine->sceneRoot().find("Stream")->getComponent<ParticleSystem>();
    EXPECT_EQ(burst->particleCount(), ParticleSystem::maxParticlesCap);
    EXPECT_GT(stream->particleCount(), 0);
    EXPECT_LE(stream->particleCount(), 500);  // its own maxParticles
    // Only Burst is reported, and once, though five frames have run. A line written on every
    // update would break this check, as would one for Stream.
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Burst"), std::string::npos);
    EXPECT_NE(lines[0].find("maxParticles"), std::string::npos);
}

// How the time grows with the object count is measured in bench/teardown_bench.cpp.
TEST_F(HardeningTest, AWholeSceneAtTheObjectCapLoadsAndLeaves) {
    // Exactly 100000 objects must load, while ManySiblings above is refused at 100001, so the two
    // tests together fix the limit as inclusive.
    start({{"Many", "{\"objects\": [" + repeated(R"({"name": "o", "components": [{"type": "HardProbe"}]})", 100000) +
                        "]}"},
           {"Empty", R"({"objects": []})"}});
    ASSERT_TRUE(engine->scenes().loadNow("Many")) << ::testing::PrintToString(errors());
    EXPECT_EQ(engine->sceneRoot().childCount(), 100000u);
    ASSERT_TRUE(engine->scenes().loadNow("Empty"));
    EXPECT_EQ(engine->sceneRoot().childCount(), 0u);
    // Scripts may make more than a file may ask for, at the top and under one parent; all of it goes.
    for (int i = 0; i < 50000; ++i) GameObject::create("top");
    // With 50000 at the top, this parent and its 50000 kids, 100001 objects stand here, one more
    // than a scene file may hold. The cap binds files and not objects made by code.
    GameObject* parent = GameObject::create("parent");
    for (int i = 0; i < 50000; ++i) GameObject::create("kid", parent);
    EXPECT_TRUE(engine->scenes().loadNow("Empty"));
    EXPECT_EQ(engine->sceneRoot().childCount(), 0u);
}

}  // namespace

namespace {

// The check goes by where a path really ends, not by how it is spelled: none of the refused names
// contains a step upwards.
TEST(PictureFiles, ALinkThatLeadsOutOfTheAssetsFolderIsRefused) {
    char pattern[] = "/tmp/pairo-links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path assets = root / "assets", outside = root / "outside";
    // The text is no real picture, so the accepted cases show that decoding the field judges the
    // path and does not need valid image data.
    writeText(assets / "pictures" / "inside.png", "png");
    writeText(outside / "secret.png", "secret");
    fs::create_symlink(outside / "secret.png", assets / "pictures" / "out.png");
    fs::create_symlink("/etc/passwd", assets / "pictures" / "system.png");
    // Here the last part of the path is an ordinary file and the link is a folder above it, so
    // looking only at the file itself would miss it.
    fs::create_symlink(outside, assets / "pictures" / "elsewhere");
    // A relative target is resolved from the folder of the link, so this one stays inside and must
    // be accepted. Links as such are not forbidden.
    fs::create_symlink("inside.png", assets / "pictures" / "alias.png");
    DecodeContext context;
    context.assetsDir = assets.string();
    const struct {
        const char* file;
        bool accepted;
    } cases[] = {{"pictures/inside.png", true},
                 {"pictures/alias.png", true},
                 {"pictures/out.png", false},
                 {"pictures/system.png", false},
                 {"pictures/elsewhere/secret.png", false}};
    for (const auto& c : cases) {
        Picture p;
        std::string problem;
        const bool ok = FieldCodec<Picture>::decode(Json{{"file", c.file}}, p, context, problem);
        EXPECT_EQ(ok, c.accepted) << c.file << ": " << problem;
        if (!c.accepted) {
            EXPECT_NE(problem.find("leaves the assets folder"), std::string::npos) << problem;
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

namespace {

// A long run without anyone taking the lines keeps a bounded buffer, by count and by bytes, and the newest
// lines are always there.
TEST(LogBuffer, KeptLinesStayBoundedInCountAndBytes) {
    // Keeps the test's hundred thousand lines and more off the terminal; the kept buffer is what
    // is measured.
    Log::setEcho(false);
    const struct {
        const char* name;
        size_t length;  // of each line
        int lines;
    } cases[] = {{"many short lines", 10, 100000}, {"long lines", 3000, 5000}, {"huge lines", 5u << 20, 3}};
    // Each case leans on another limit. Short lines reach the count of 20000 at well under 1 MiB,
    // 3000 byte lines reach the bytes after about 350 lines, and a 5 MiB line is over the byte
    // limit by itself, so it has to be shortened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        size_t most = 0, mostBytes = 0;
        for (int i = 0; i < c.lines; ++i) {
            Log::info(std::to_string(i) + " " + std::string(c.length, 'x'));
            // Adding up the whole buffer after each line would make the test very slow, so it
            // samples every 997th line and always the last.
            if (i % 997 == 0 || i == c.lines - 1) {
                size_t bytes = 0;
                for (const auto& line : Log::lines()) bytes += line.text.size();
                most = std::max(most, Log::lines().size());
                mostBytes = std::max(mostBytes, bytes);
            }
        }
        EXPECT_LE(most, 20000u);
        EXPECT_LE(mostBytes, size_t{1} << 20);
        ASSERT_FALSE(Log::lines().empty());
        // rfind from position 0 asks whether the text starts with the number. The space after it
        // keeps 4 from matching 49, and a shortened line must therefore keep its beginning.
        EXPECT_EQ(Log::lines().back().text.rfind(std::to_string(c.lines - 1) + " ", 0), 0u) << "the newest line stays";
    }
    Log::clear();
    Log::setEcho(true);
}

TEST(LogEcho, ControlCharactersAndBadBytesAreEscapedForTheTerminal) {
    // Valid UTF-8 passes through, while broken, cut or overlong sequences are escaped byte by
    // byte. The c1 case is valid UTF-8 for a control character, so it appears as the one code \x9B
    // and not as its two bytes.
    const struct {
        std::string raw, shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xf0\x9f\x90\xb6", "caf\xc3\xa9 \xf0\x9f\x90\xb6"},  // valid UTF-8 stays
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"line\nnext\ttab\r", "line\\nnext\\ttab\\r"},
        {"bad \xff\xfe end", "bad \\xFF\\xFE end"},
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"c1 \xc2\x9b" "31m", "c1 \\x9B31m"},
        {"del \x7f", "del \\x7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::escapeForTerminal(c.raw), c.shown) << c.shown;

    // What reaches standard error is the escaped form; the kept line is the text as given.
    fflush(stderr);
    // Standard error is redirected at the descriptor, so the output is caught however the log
    // writes it. The flush before keeps earlier buffered text out of the file, and the one after
    // the error gets the line in before the descriptor is put back.
    const int saved = dup(2);
    char name[] = "/tmp/pairo-log-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    dup2(fd, 2);
    Log::setEcho(true);
    Log::clear();
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 23 bytes run to the end of the last word.
    Log::error(std::string("evil \x1b[31mred\x1b[0m \0 end", 23));
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(name, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(fd);
    std::remove(name);
    EXPECT_EQ(written, "[error] evil \\x1B[31mred\\x1B[0m \\x00 end\n");
    EXPECT_EQ(Log::lines().back().text, std::string("evil \x1b[31mred\x1b[0m \0 end", 23));
    Log::clear();
}

}  // namespace

namespace {

// Every kind of asset file is read by its real path: a link inside the assets folder (or the sound
// folder) that leads outside is refused with a message, and nothing of the outside file is read.
TEST_F(HardeningTest, ALinkThatLeadsOutOfTheAssetsFolderIsRefusedForEveryAssetKind) {
    // The folder sits beside the assets folder and its path begins with the same characters, so a
    // check that merely compares the start of the path text would take it for inside.
    const fs::path outside = dir.string() + "-outside";
    struct Case {
        const char* name;
        std::function<void(const fs::path& assets)> make;  // the links (and what they lead to)
        std::function<bool(Engine& engine)> read;          // answers whether the read was accepted
    };
    auto link = [](const fs::path& target, const fs::path& at) {
        fs::create_directories(at.parent_path());
        fs::create_symlink(target, at);
    };
    const std::vector<Case> cases = {
        {"a scene", [&](const fs::path& a) { link(outside / "scene.json", a / "scenes" / "Out.json"); },
         [](Engine& e) { return e.scenes().loadNow("Out"); }},
        {"a scene linked to a system file", [&](const fs::path& a) { link("/etc/passwd", a / "scenes" / "Out.json"); },
         [](Engine& e) { return e.scenes().loadNow("Out"); }},
        {"the build list", [&](const fs::path& a) {
             // The loop has already written a real build.json, and create_symlink throws when
             // something stands at the path.
             fs::remove(a / "build.json");
             link(outside / "build.json", a / "build.json");
         },
         [](Engine& e) { return e.scenes().readBuildList(); }},
        {"a template", [&](const fs::path& a) { link(outside / "template.json", a / "templates" / "Out.json"); },
         [](Engine&) { return static_cast<bool>(Template::load("Out")); }},
        {"a linked templates folder", [&](const fs::path& a) { link(outside, a / "templates"); },
         [](Engine&) { return static_cast<bool>(Template::load("template")); }},
        {"a tile set", [&](const fs::path& a) { link(outside / "tileset.json", a / "tilesets" / "out.json"); },
         [](Engine&) {
             // loadTileSet hands its problem back instead of logging it, so the case logs it to be
             // checked through errors() like the rest.
             std::vector<Picture> pictures;
             std::string problem;
             const bool ok = loadTileSet(World::current().assetsDir(), "out", pictures, problem);
             if (!ok) Log::error(problem);
             return ok;
         }},
        {"an animation controller",
         [&](const fs::path& a) { link(outside / "controller.json", a / "animations" / "out.json"); },
         [](Engine&) { return !AnimatorController::load("out")->states().empty(); }},
        {"a sound clip", [&](const fs::path& a) { link(outside / "clip.wav", a / "sound" / "out.wav"); },
         [](Engine&) { return static_cast<bool>(AudioClip::load("out")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Cases reuse names such as Out, so both folders are rebuilt for each. remove_all deletes
        // a link itself and does not follow it.
        fs::remove_all(dir, ec);
        fs::remove_all(outside, ec);
        // What the links lead to is readable, so the first message must be about the link.
        writeText(outside / "scene.json", R"({"objects": []})");
        writeText(outside / "build.json", R"({"scenes": ["Main"]})");
        writeText(outside / "template.json", R"({"name": "T"})");
        writeText(outside / "tileset.json", R"({"emoji": ["1F436"]})");
        writeText(outside / "controller.json",
                  R"({"states": [{"name": "Idle"}], "default": "Idle"})");
        writeText(outside / "clip.wav", "RIFF");
        writeText(dir / "scenes" / "Main.json", R"({"objects": []})");
        writeText(dir / "build.json", R"({"scenes": ["Main", "Out"]})");
        c.make(dir);
        EngineConfig config;
        config.assetsDir = dir.string();
        config.soundDir = (dir / "sound").string();
        config.headless = true;
        engine = std::make_unique<Engine>(config);
        // The scene cases need Out to be in the build list. The result is ignored because in the
        // build list case this read is refused, and the log is cleared before the read that
        // counts.
        engine->scenes().readBuildList();
        Template::clearCache();
        AnimatorController::clearCache();
        Log::clear();
        EXPECT_FALSE(c.read(*engine));
        const auto lines = errors();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.front().find("leaves the assets folder") != std::string::npos ||
                    lines.front().find("leaves the sound folder") != std::string::npos)
            << lines.front();
        // Without this, the next round would build its engine while the old one was alive, as the
        // assignment destroys the old one only after the new one is made.
        engine.reset();
    }
    std::error_code ec;
    fs::remove_all(outside, ec);
}

// A FIFO where an asset should be, or a link to one outside the folder: each kind of asset is refused at
// once (a FIFO opened to read waits for a writer, for ever), with a message saying why. A read that
// does wait is let go by opening the FIFO for writing, and fails the case.
TEST_F(HardeningTest, AFifoOrALinkToOneIsRefusedAtOnceForEveryAssetKind) {
    const fs::path outside = dir.string() + "-outside";
    struct Kind {
        const char* name;
        fs::path file;                       // relative to the assets folder
        std::function<bool(Engine&)> read;  // whether the read was accepted
    };
    const std::vector<Kind> kinds = {
        {"a scene", "scenes/Out.json", [](Engine& e) { return e.scenes().loadNow("Out"); }},
        {"the build list", "build.json", [](Engine& e) { return e.scenes().readBuildList(); }},
        {"a template", "templates/Out.json", [](Engine&) { return static_cast<bool>(Template::load("Out")); }},
        {"a tile set", "tilesets/out.json",
         [](Engine&) {
             std::vector<Picture> pictures;
             std::string problem;
             const bool ok = loadTileSet(World::current().assetsDir(), "out", pictures, problem);
             if (!ok) Log::error(problem);
             return ok;
         }},
        {"an animation controller", "animations/out.json",
         [](Engine&) { return !AnimatorController::load("out")->states().empty(); }},
        {"a sound clip", "sound/out.wav", [](Engine&) { return static_cast<bool>(AudioClip::load("out")); }},
        {"the ad settings", "settings/ads.json",
         [](Engine&) { return AdSettings::load(World::current().assetsDir()).timerset == 7; }},
    };
    // Each kind is tried twice: with the FIFO itself in the asset's place, then with a link there
    // to a FIFO outside. The expected message differs between the two.
    for (const bool linked : {false, true}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + (linked ? ", a link to a FIFO outside" : ", a FIFO"));
            std::error_code ec;
            fs::remove_all(dir, ec);
            fs::remove_all(outside, ec);
            writeText(dir / "scenes" / "Main.json", R"({"objects": []})");
            writeText(dir / "build.json", R"({"scenes": ["Main", "Out"]})");
            const fs::path at = dir / kind.file;
            const fs::path fifo = linked ? outside / "fifo" : at;
            fs::create_directories(at.parent_path());
            fs::create_directories(fifo.parent_path());
            // For the build list a regular file was just written at this path, and mkfifo fails if
            // anything is there.
            fs::remove(at, ec);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            if (linked) fs::create_symlink(fifo, at);
            EngineConfig config;
            config.assetsDir = dir.string();
            config.soundDir = (dir / "sound").string();
            config.headless = true;
            engine = std::make_unique<Engine>(config);
            // When build.json is the FIFO it must not be read here: this call runs on the test's
            // own thread, where nothing would end a wait.
            if (kind.file != "build.json") engine->scenes().readBuildList();
            Template::clearCache();
            AnimatorController::clearCache();
            Log::clear();
            // launch::async forces a thread of its own, so the wait below can time out. A deferred
            // call would not start until get().
            auto read = std::async(std::launch::async, [&] { return kind.read(*engine); });
            const bool prompt = read.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
            if (!prompt) {
                // Opening for writing without blocking succeeds only if a reader is there, and
                // fails at once otherwise. Closing it again gives the reader an end of file, so
                // the get() below can return.
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
            EXPECT_TRUE(prompt) << "the read waited on the FIFO";
            // get() also waits for the read to finish, so the log is read and the engine destroyed
            // only when the other thread is done with them.
            EXPECT_FALSE(read.get());
            const auto lines = errors();
            ASSERT_FALSE(lines.empty());
            // A link is expected to be refused for where it leads, even though its target is no
            // regular file either. Sounds have their own folder as the boundary, so their message
            // names that one.
            const char* why = !linked ? "not a regular file" : kind.file == "sound/out.wav" ? "leaves the sound folder" : "leaves the assets folder";
            EXPECT_NE(lines.front().find(why), std::string::npos) << lines.front();
            engine.reset();
        }
    }
    std::error_code ec;
    fs::remove_all(outside, ec);
}

}  // namespace
