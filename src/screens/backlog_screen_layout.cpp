#include "screens/backlog_screen_layout.h"

#include <algorithm>
#include <cstring>

#include "screens/backlog_ring.h"
#include "text/message_state.h"
#include "text/message_typing.h"

namespace {

// The message state the window draws from, filled from an entry. Bytes
// past those whose layout and colour the entry keeps take the last kept
// ones, so that a long message is drawn whole in its own style.
void FillFromEntry(const BacklogEntry& e, MessageState* m) {
  std::memset(m->text, 0, sizeof m->text);
  std::memcpy(m->text, e.text, sizeof e.text);
  m->text[kBacklogTextBytes - 1] = '\0';
  const int32_t length = static_cast<int32_t>(std::strlen(m->text));
  const int32_t kept = std::min(length, kBacklogCharBytes);
  for (int32_t i = 0; i < kMessageTextBytes; ++i) {
    const int32_t from = std::min(i, std::max(kept - 1, 0));
    m->charLayout[i] = kept > 0 ? e.charLayout[from] : 0;
    m->charColour[i] = kept > 0 ? e.charColour[from] : 0;
  }
  std::memcpy(m->charGlossary, e.charGlossary, sizeof m->charGlossary);
  m->rubyCount = std::clamp(e.rubyCount, 0, kRubyEntryCount);
  std::memcpy(m->ruby, e.ruby, sizeof m->ruby);
  // A saved game's counts are bounded before the readings are spaced out.
  for (RubyEntry& r : m->ruby) r.readingChars = std::clamp(r.readingChars, 0, kRubyReadingBytes);
  std::memcpy(m->lineAlign, e.lineAlign, sizeof m->lineAlign);
  m->hasSpeakerName = e.hasSpeakerName;
  std::memset(m->speakerName, 0, sizeof m->speakerName);
  std::memcpy(m->speakerName, e.speakerName, sizeof e.speakerName);
  m->speakerName[kBacklogNameBytes - 1] = '\0';
  m->nameColour = e.nameColour;
  m->textColour = e.textColour;
  m->useSpecialFont = e.useSpecialFont;
  m->sizePercent = e.sizePercent;
  m->revealedBytes = length;
}

}  // namespace

void LayOutNewestBacklogEntry(int32_t redrawText) {
  if (BacklogEntryCount() == 0) return;
  const BacklogEntry& e = NewestBacklogEntry();
  // The window draws from the message state: the entry stands in for it
  // while it is laid out.
  static MessageState kept;
  kept = gMessageState;
  const int32_t drawn = gMessageTypingState.drawnBytes;
  if (!e.choiceEntry) FillFromEntry(e, &gMessageState);
  LayOutMessageWindow(redrawText && !e.choiceEntry);
  gMessageState = kept;
  gMessageTypingState.drawnBytes = drawn;
}
