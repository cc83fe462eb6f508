// The town map of the demo: a picture of two places to click, its hit mask
// (1 the market, 2 the castle) and selection table (the castle's variable is
// 0 until the market has been visited), the two places' scenes, and the
// glossary "tips.dat" of the words the story unlocks.
#include "canvas.h"
#include "demo_files.h"
#include "platform/text_codec.h"
#include "tools/lib/select_map_writer.h"
#include "tools/lib/tips_writer.h"

namespace {

// The two areas: market on the left, castle on the right, above the window.
constexpr int32_t kAreaTop = 160, kAreaW = 380, kAreaH = 340;
constexpr int32_t kMarketX = 170, kCastleX = 730;

bool Add(std::vector<DemoFile>* files, const char* name, ImageContainerKind kind, const ImageWriterFrame& frame,
         std::string* error) {
  DemoFile f{name, {}};
  if (!BuildImageContainer(kind, {frame}, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

}  // namespace

bool AddTownMapPictures(std::vector<DemoFile>* files, std::string* error) {
  Canvas map(1280, 720, {90, 150, 80});
  map.FillRect(0, 330, 1280, 24, {200, 190, 160});  // the road between them
  map.FillRect(kMarketX, kAreaTop, kAreaW, kAreaH, {240, 170, 40});
  for (int32_t i = 0; i < 4; ++i) map.FillRect(kMarketX + 30 + i * 90, kAreaTop + 40, 60, 60, {200, 60, 40});
  map.FillRect(kCastleX, kAreaTop, kAreaW, kAreaH, {120, 120, 140});
  map.FillRect(kCastleX + 150, kAreaTop + 200, 80, 140, {60, 40, 30});  // the closed gate
  if (!Add(files, "townmap.vip", ImageContainerKind::kColour24, map.ColourFrame(), error)) return false;

  Canvas hits(1280, 720);
  hits.FillRect(kMarketX, kAreaTop, kAreaW, kAreaH, {0, 0, 0}, 1);
  hits.FillRect(kCastleX, kAreaTop, kAreaW, kAreaH, {0, 0, 0}, 2);
  if (!Add(files, "townmap.msk", ImageContainerKind::kIndexed8, hits.MaskFrame(), error)) return false;

  SelectMapTable table;
  table.maskName = "townmap";
  table.variables = {300, 301};  // the market's and the castle's switch
  std::vector<uint8_t> row(16, 0);
  for (int32_t c = 0; c < 16; ++c) row[c] = c < 8 ? 1 : 2;
  table.grid = {row};
  files->push_back({"townmap.tbl", BuildSelectMapTable(table)});

  Canvas market(1280, 720);
  market.VerticalGradient({250, 220, 120}, {240, 160, 60});
  for (int32_t i = 0; i < 5; ++i) market.FillRect(80 + i * 240, 300, 180, 220, {190, 60, 40});
  if (!Add(files, "mapmarket.vip", ImageContainerKind::kColour24, market.ColourFrame(), error)) return false;

  Canvas castle(1280, 720);
  castle.VerticalGradient({70, 80, 120}, {140, 140, 160});
  castle.FillRect(440, 120, 400, 420, {110, 110, 125});
  castle.FillRect(590, 360, 100, 180, {20, 20, 24});  // the open gate
  return Add(files, "mapcastle.vip", ImageContainerKind::kColour24, castle.ColourFrame(), error);
}

std::string BuildDemoTips() {
  std::vector<TipsKeyword> words = {
      {1, "時計塔", {"町の真ん中に立つ古い塔。%N鐘は百年前から鳴っていない。", "塔の上からは%TS002市場%TEも見える。"}},
      {2, "市場", {"朝早くから開く町の市場。%N果物と古道具が多い。"}},
      {3, "城門", {"城へ続く門。%N市場の人に話を聞くと通してもらえる。"}},
      // Never named in the demo's story: the glossary hides its title.
      {4, "星見台", {"時計塔の屋根の上にあるという小さな台。"}},
  };
  for (TipsKeyword& w : words) {
    w.title = platform::Utf8ToCp932(w.title);
    for (std::string& page : w.pages) page = platform::Utf8ToCp932(page);
  }
  return BuildTipsFile(words, {{1, 2, 4}, {3}});
}
