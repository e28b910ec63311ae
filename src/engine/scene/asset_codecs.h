// Scene-file forms of pictures and tile sets. A picture field is {"emoji": "1F436"} (hex code points
// separated by spaces or '-'), {"shape": "roundrect"|"rect"|"circle"|"ring"|"outline", "radius": r,
// "thickness": t, "softness": s} (fractions of the shorter edge), {"file": "pictures/x.png"} (relative
// to the assets folder; absolute paths and ".." are refused) or null; each may add "name". A list of
// pictures may be given as {"tileset": "animals"}: assets/tilesets/animals.json lists emoji code points.
// Include this header wherever a component registers a Picture or vector<Picture> field. Decoding
// reports a clear problem text and leaves the value alone.
#pragma once
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/picture.h"
#include "engine/scene/field_codec.h"

namespace engine {

template <>
struct FieldCodec<Picture> {
    static bool decode(const Json& j, Picture& out, DecodeContext& context, std::string& problem);
    static Json encode(const Picture& v);
};

template <>
struct ListExpansion<Picture> {
    static bool expand(const Json& j, std::vector<Picture>& out, DecodeContext& context, std::string& problem,
                       bool& handled);
};

// "1F3F3-FE0F-200D-1F308" or "1F436 1F3FD" -> code points; false with a problem on anything else.
bool parseCodepoints(std::string_view hex, std::vector<uint32_t>& out, std::string& problem);
// The code points of every "emoji" string anywhere in a JSON text (a scene file), so they can be rendered
// ahead; read as it streams, with no document built. Entries that do not parse, and anything after a
// syntax error, are skipped (loading the scene reports them).
std::vector<std::vector<uint32_t>> emojiInJson(std::istream& text);
// Code points as upper-case hex joined by '-'.
std::string codepointsHex(const std::vector<uint32_t>& codepoints);
// The emoji pictures of assets/tilesets/NAME.json, named by their hex strings as the file writes them.
bool loadTileSet(const std::string& assetsDir, const std::string& name, std::vector<Picture>& out,
                 std::string& problem);
// The same from the file's JSON (file names it in messages); at most maxTileSetSize emoji.
constexpr size_t maxTileSetSize = 4096;
bool decodeTileSet(const Json& json, const std::string& file, std::vector<Picture>& out, std::string& problem);

}  // namespace engine
