/*
 * Runs the script instructions that put up story text, choices, labels, face pictures and novel
 * pages. RegisterTextInstructions installs the handlers by opcode; a handler reads its decoded
 * operands, updates shared records such as gMessageState, gNovelPageState and gChoiceBlock, moves
 * the script on with AdvancePast and tells the interpreter whether the step goes on. The two text
 * handlers load the message, parse its markup, record visible text in the backlog unless its kind
 * is 3, apply the read rules and only then mark the message as read. What ran before matters too,
 * through LastOpcode and LastMessageKind.
 */
#include "script/text_instructions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "input/cursor_glide.h"
#include "input/hit_regions.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "screens/screens_entry_points.h"
#include "script/instruction_table.h"
#include "script/interpreter.h"
#include "script/read_message_map.h"
#include "script/script_errors.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "sound/voices.h"
#include "text/choice_panel.h"
#include "text/line_breaking.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "text/text_layout.h"

char ChapterTitle[kChapterTitleBytes];
// HandleText reads this while it still describes the previous message and overwrites it
// afterwards. Appending text leaves it alone.
int32_t LastMessageKind = 0;
ChoiceBlock gChoiceBlock;

namespace {

constexpr uint8_t kOpText = 0x41;
constexpr uint8_t kOpTextSpeaker = 0x42;
constexpr uint8_t kOpVoice = 0x23;
constexpr uint8_t kOpSharedVoice = 0x27;
constexpr uint8_t kOpTransition = 0x4A;
// A novel page counts as full on reaching this number of rows, not on passing it.
constexpr int32_t kPageRowLimit = 15;
constexpr int32_t kGlideX = 462;
constexpr int32_t kGlideMs = 350;
// Backlog operations of the text instructions.
constexpr int32_t kBacklogCommitMessage = 1;
constexpr int32_t kBacklogAppendMessage = 3;

bool Skipping() { return gMessageState.skipMode || gMessageState.readSkipMode; }
// Relies on LastOpcode still naming the previous instruction while a handler runs, not the
// handler's own.
bool VoiceJustRan() { return LastOpcode == kOpVoice || LastOpcode == kOpSharedVoice; }

// The message goes into the backlog; the value tells whether a voice
// instruction just ran.
void RecordMessageInBacklog(int32_t operation) {
  CallEntry(gScreensEntryPoints.recordBacklog, operation, static_cast<const char*>(nullptr), VoiceJustRan() ? 1 : 0, 0,
            0);
}

// Copies a script string into a message buffer, cut at a character boundary.
void CopyText(char* out, size_t outSize, const char* text) {
  // The zero fill supplies the terminator, since the copy below takes at most outSize - 1 bytes.
  std::memset(out, 0, outSize);
  size_t i = 0;
  while (text[i] != '\0') {
    // A lead byte standing right before the terminator counts as a single byte, so the scan cannot
    // step over the end of the string.
    const bool pair = IsSjisLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0';
    const size_t n = pair ? 2 : 1;
    // With outSize 5 and three two-byte characters, i goes 0, 2, 4; the third would need 6 bytes
    // where 4 are allowed, so two whole characters are copied.
    if (i + n > outSize - 1) break;
    i += n;
  }
  std::memcpy(out, text, i);
}

int32_t CountLines(const char* text) {
  // The call also hands over gMessageState.lineBytes, so callers that drop the returned count
  // still make it for the sake of that array.
  return CallEntry(gScreensEntryPoints.countMessageLines, text, static_cast<int32_t*>(gMessageState.lineBytes));
}

// Starts a page in the middle of a text instruction. Unlike HandleNewPage it leaves messageCounter
// as it is.
void StartNewPage() {
  gMessageState.windowDirty = 1;
  gNovelPageState.pageRows = 0;
  gNovelPageState.pageMessages = 0;
}

// Both text handlers return while this holds, before AdvancePast, so the script stays on the same
// instruction and tries it again in a later step.
bool WindowChangeRunning() { return gScreenModeFlags.windowChange && gMessageWindowAnimation.animating; }

// Runs the text passes in their required order: ruby and markup are taken out of the text before
// it is wrapped, and the metrics are computed from the wrapped lines. A new message passes 0 and
// 0; an append passes 1 and the length of the text that was there before.
void ParseCurrentText(int32_t resume, int32_t oldLength) {
  MessageState& m = gMessageState;
  ExtractRubyAnnotations(m.text, resume);
  ParseMessageMarkup(m.text, resume, oldLength, m.textColour);
  WrapMessageLines(m.text);
  ComputeMessageLineMetrics();
}

// Read tracking and the skip rules of a message (steps shared by the text
// and append instructions); returns whether read-skip turned on.
bool ApplyReadRules(uint16_t number, const ScriptStepContext& context) {
  MessageState& m = gMessageState;
  // Has to run before MarkMessageRead, or the message now being shown would influence the answers.
  m.messageWasRead = IsMessageRead(number, 1);
  const int32_t wasReadSkip = m.readSkipMode;
  // Read-skip is decided anew for each message, so it ends by itself at the first unread one.
  m.readSkipMode = (gSettingsBlock.autoSkip && IsMessageRead(number, 0) && !m.readSkipSuspended) ? 1 : 0;
  // With skipType set, ordinary skipping stops at an unread message unless the skip key is held.
  // If a voice instruction came just before, its voice is then replayed from the backlog.
  if (gSettingsBlock.skipType && m.skipMode && !context.skipKeyHeld && !IsMessageRead(number, 1)) {
    m.skipMode = 0;
    if (VoiceJustRan()) CallEntry(gScreensEntryPoints.replayBacklogVoice, 0, 0);
  }
  // True only when read-skip goes from off to on, not while it stays on.
  return !wasReadSkip && m.readSkipMode;
}

// Starts a new message for both text opcodes. It resets the per-message state, loads and parses
// the text, then handles the backlog, read tracking and voice timing. A message without visible
// text ends in the special cases at the bottom, which either bring back the previous message or
// start a fade of the text.
StepResult HandleText(const ScriptStepContext& context, const DecodedInstruction& in) {
  // TEXT and TEXT-SPEAKER share the message number and the kind.
  enum { kNumber, kKind, kTextColour, kText };
  // Starts at 2 because operands 0 and 1 are the shared number and kind; the speaker form's text
  // is therefore operand 5, the plain form's operand 3.
  enum { kSpeakerNameColour = 2, kSpeakerTextColour, kSpeakerName, kSpeakerText };
  if (WindowChangeRunning()) return StepResult::kEnd;

  const bool speaker = in.opcode == kOpTextSpeaker;
  const uint16_t number = static_cast<uint16_t>(in.operands[kNumber].value);
  const int32_t kind = in.operands[kKind].value;
  const int32_t nameColour = speaker ? in.operands[kSpeakerNameColour].value : 0;
  const int32_t textColour = speaker ? in.operands[kSpeakerTextColour].value : in.operands[kTextColour].value;
  const DecodedOperand& textOperand = speaker ? in.operands[kSpeakerText] : in.operands[kText];

  MessageState& m = gMessageState;
  NovelPageState& np = gNovelPageState;
  static MessageState saved;
  // Taken before any message field changes, so that an instruction which turns out to hold only a
  // wait can put the previous message back whole.
  saved = m;

  np.rowsAdded = 0;
  const int32_t pageBreak = CallEntry(gScreensEntryPoints.hasNewestBacklogPageBreak);
  // A full page or a page break in the backlog is ignored after a message of kind 3, whose
  // successor stays on the same page. LastMessageKind must therefore not be updated before this
  // test.
  if ((np.pageRows >= kPageRowLimit || pageBreak) && LastMessageKind != 3) StartNewPage();

  m.revealedBytes = 0;
  m.hasSpeakerName = speaker ? 1 : 0;
  m.textFadeStarted = m.fadeRequested = m.textFadeOut = m.waitForClick = m.showAll = 0;
  if (speaker) m.textFadeQueued = 0;
  // A reveal in step with a voice belongs to the message that set it up.
  m.voiceSync = 0;
  // Assumed until parsing finds something to show; the backlog and the empty-message cases below
  // depend on it.
  m.noVisibleText = 1;
  m.sizePercent = 100;
  m.useSpecialFont = GetVariable(kVarSpecialFont) != 0 ? 1 : 0;
  m.messageNumber = number;
  m.messageKind = kind;
  LastMessageKind = kind;
  m.textColour = textColour;
  if (speaker) m.nameColour = nameColour;
  // With this setting on, the script's colours give way to 1 for a message already read and 0 for
  // a new one, for the name as well as the text.
  if (gSettingsBlock.textColor) {
    const int32_t colour = IsMessageRead(number, 0) ? 1 : 0;
    m.textColour = colour;
    if (speaker) m.nameColour = colour;
  }
  if (speaker) CopyText(m.speakerName, sizeof m.speakerName, in.operands[kSpeakerName].text);
  CopyText(m.text, sizeof m.text, textOperand.text);

  m.typingDone = 0;
  std::fill(std::begin(m.lineAlign), std::end(m.lineAlign), 0);
  m.motionTriggerPos = -1;
  m.glossarySpanCount = 0;
  std::memset(m.charWait, 0, sizeof m.charWait);
  std::memset(m.charEffect, 0, sizeof m.charEffect);
  std::memset(m.charLayout, 0, sizeof m.charLayout);
  std::memset(m.charGlossary, 0, sizeof m.charGlossary);
  // In novel mode, earlier messages of the page are still on screen, so their hit regions stay
  // until the page is empty.
  if (!(np.pageMessages != 0 && np.novelMode)) {
    ClearHitRegions();
  }

  // Disarms auto-advance, so the time of the previous message cannot carry over to this one.
  gTickTimerState.autoArmed = 0;
  // The length is that of the script's text, before ruby and markup are taken out;
  // AutoAdvanceWaitMs multiplies it by the time per character.
  gTickTimerState.autoTextLength = static_cast<int32_t>(textOperand.textLength);
  m.clickWait = 1;
  m.messageActive = 1;
  AdvancePast(in);

  ParseCurrentText(0, 0);
  // Has to follow the wrapping, which settles the number of lines. With 12 rows on the page, a
  // message of 2 lines still fits (14), while one of 3 reaches 15 and opens a new page.
  if (np.novelMode && CountLines(m.text) + np.pageRows >= kPageRowLimit) StartNewPage();
  // Comes before the message is recorded, so that its entry does not take over the voice of an
  // earlier one.
  if (!VoiceJustRan()) CallEntry(gScreensEntryPoints.markBacklogVoiceAbsent);

  bool committed = false;
  if (kind != 3) {
    if (!m.noVisibleText) {
      RecordMessageInBacklog(kBacklogCommitMessage);
      committed = true;
    }
  } else if (!m.noVisibleText) {
    CountLines(m.text);
  }
  // Counts just the messages that were not committed above: those of kind 3 and those with nothing
  // visible.
  if (np.novelMode && !committed) ++np.messageCounter;

  const bool readSkipStarted = ApplyReadRules(number, context);
  // A voice still playing is faded out at the moment read-skip sets in, not again for each message
  // skipped.
  if (readSkipStarted) FadeOutVoiceAndSwitchBank(-1);
  // The suspension covers one message: ApplyReadRules has just honoured it, and the next message
  // is free to start read-skip again.
  m.readSkipSuspended = 0;
  MarkMessageRead(number, 0);
  ShowMessageWindow();

  // A positive length ties the reveal of the text to the voice, measured from the time of this
  // step.
  const int16_t voiceLength = GetVariable(kVarVoiceSyncLength);
  if (voiceLength > 0) {
    m.voiceSync = 1;
    m.voiceSyncStart = static_cast<uint32_t>(context.now);
    m.voiceSyncLength = voiceLength;
  }

  // Nothing to draw: the instruction held only control codes, so the blank message must not
  // replace what is on screen.
  if (m.noVisibleText) {
    if (!speaker) {
      if (m.waitForClick && kind == 3) {
        // An empty click wait keeps the previous message on screen.
        m = saved;
        m.messageKind = 3;
        m.waitForClick = 1;
        m.clickWait = 1;
        m.messageActive = 1;
        if (np.pageRows > 0) --np.pageRows;
      } else if (m.textFadeOut) {
        const int32_t before = gTextFadeQueue.count;
        QueueTextFadeRect(CurrentMessageSpeed(), Rect32{73, 36, 1280, 720}, Skipping() ? 1 : 0, AreEffectsSkipped(),
                          -1, 0, 0, 0, 0, np.novelMode);
        // Only a fade that was really added holds the script until it ends.
        if (gTextFadeQueue.count > before) m.textFadeQueued = 1;
        m.textFadeOut = 0;
        m.clickWait = 0;
        m.typingDone = 1;
        m.textFadeStarted = 1;
      }
    } else if ((m.waitForClick || m.textFadeOut) && kind == 3) {
      m = saved;
      // The restore brought back the old kind and wait flags, so those of this instruction are set
      // again.
      m.messageKind = 3;
      m.clickWait = 1;
      m.messageActive = 1;
    }
  }
  return StepResult::kEnd;
}

// Adds text to the message on screen and parses on from the old end, keeping the message's kind
// and its speaker's name.
StepResult HandleAppendText(const ScriptStepContext& context, const DecodedInstruction& in) {
  enum { kNumber, kText };
  if (WindowChangeRunning()) return StepResult::kEnd;
  MessageState& m = gMessageState;
  NovelPageState& np = gNovelPageState;
  const uint16_t number = static_cast<uint16_t>(in.operands[kNumber].value);
  const DecodedOperand& added = in.operands[kText];
  // Needs a message of which at least one byte has been revealed. Otherwise a notice is shown and
  // the instruction is passed over without changing the message.
  if (m.revealedBytes == 0) {
    ShowScriptMessage(ScriptMessage::kAppendTextFailed, added.text);
    AdvancePast(in);
    return StepResult::kEnd;
  }
  if (np.novelMode) {
    if (np.pageMessages > 0) --np.pageMessages;
    if (np.pageRows > 0) --np.pageRows;
  }
  const int32_t oldLength = static_cast<int32_t>(strnlen(m.text, kMessageTextMaxLength));
  const size_t room = static_cast<size_t>(kMessageTextMaxLength - oldLength);
  std::strncat(m.text, added.text, room);
  m.text[kMessageTextMaxLength] = '\0';
  // strncat counts bytes: with room for 1, a two-byte character would leave just its lead byte at
  // the end, which this call cuts off.
  CutAtCharBoundary(m.text, kMessageTextMaxLength);
  m.textFadeStarted = m.fadeRequested = m.textFadeQueued = m.textFadeOut = 0;
  m.waitForClick = m.showAll = m.typingDone = 0;
  m.noVisibleText = 1;
  gTickTimerState.autoArmed = 0;
  // Only the added part sets the auto-advance wait; the earlier text has had its time.
  gTickTimerState.autoTextLength = static_cast<int32_t>(added.textLength);
  m.clickWait = 1;
  m.messageActive = 1;
  np.rowsAdded = 0;
  AdvancePast(in);

  ParseCurrentText(1, oldLength);
  // The kind comes from the message being extended, as this instruction has no kind operand.
  if (m.messageKind != 3) {
    if (!m.noVisibleText) RecordMessageInBacklog(kBacklogAppendMessage);
  } else {
    CountLines(m.text);
  }
  ApplyReadRules(number, context);
  MarkMessageRead(number, 0);
  RedrawMessageText(0);
  m.windowDirty = 1;
  if (!gMessageWindowAnimation.shown) ShowMessageWindow();
  return StepResult::kEnd;
}

// Fills gChoiceBlock from the decoded rows and opens the choice panel. Conditions and variable
// operands are evaluated here, once, so variables changed while the panel is open do not alter the
// rows.
StepResult HandleChoice(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kRowCount };
  // A row: its head, then the operands of its action kind.
  enum { kOptionId, kRowText, kConditionIsVariable, kCondition, kActionKind, kAction };
  enum { kRowVarOperation = kAction, kRowVarTarget, kRowVarValueIsVariable, kRowVarValue };
  enum { kJumpOffset = kAction };
  enum { kScriptName = kAction };
  ChoiceBlock& c = gChoiceBlock;
  MessageState& m = gMessageState;
  // Clears all rows, so those the script does not use stay hidden and carry no action from an
  // earlier choice.
  c = ChoiceBlock{};
  c.active = 1;
  gScreenModeFlags.ChoiceActive = 1;
  c.rowCount = in.operands[kRowCount].value;
  c.shownRows = 0;
  // Bounded by the rows decoded and by the size of the array, not by the rowCount operand.
  for (int32_t i = 0; i < in.choiceRowCount && i < kChoiceRowCount; ++i) {
    const DecodedOperand* src = in.choiceRows[i].operands;
    ChoiceRow& row = c.rows[i];
    row.hovered = 0;
    row.optionId = static_cast<uint16_t>(src[kOptionId].value);
    CopyText(row.text, sizeof row.text, src[kRowText].text);
    const int32_t cond = src[kCondition].value;
    // The operand is either a variable's index or the value itself, as the flag before it says;
    // zero hides the row.
    const int32_t condition = src[kConditionIsVariable].value ? GetVariable(cond) : cond;
    row.shown = condition != 0 ? 1 : 0;
    if (row.shown) ++c.shownRows;
    row.actionKind = static_cast<uint8_t>(src[kActionKind].value);
    if (row.actionKind == kChoiceActionVar) {
      row.varOperation = static_cast<uint8_t>(src[kRowVarOperation].value);
      row.varTarget = src[kRowVarTarget].value;
      const int32_t v = src[kRowVarValue].value;
      // Stored in 16 bits without a sign, so a value of -1 is kept as 65535.
      row.varValue = static_cast<uint16_t>(src[kRowVarValueIsVariable].value ? GetVariable(v) : v);
    } else if (row.actionKind == kChoiceActionJump) {
      row.jumpOffset = src[kJumpOffset].raw;
    } else if (row.actionKind == kChoiceActionScript) {
      CopyText(row.scriptName, sizeof row.scriptName, src[kScriptName].text);
    }
  }
  AdvancePast(in);
  c.panelRedraw = 1;
  c.windowRedraw = 1;
  if (gNovelPageState.novelMode) {
    ShowScriptMessage(ScriptMessage::kChoiceInNovelMode);
    gNovelPageState.pageRows = 0;
    gNovelPageState.pageMessages = 0;
  }
  // With every row hidden there is nothing to pick: the choice is closed again and the script runs
  // on with the next instruction.
  if (c.shownRows == 0) {
    c.active = 0;
    gScreenModeFlags.ChoiceActive = 0;
    return StepResult::kContinue;
  }
  if (gSettingsBlock.selAuto) gTickTimerState.AutoMode = 0;
  // Has to be worked out before the two skip flags are cleared below; it keeps the fact that
  // skipping was on when the choice opened.
  m.skipOverChoice = (gSettingsBlock.selSkip == 0 && (m.skipMode || m.readSkipMode)) ? 1 : 0;
  m.readSkipMode = 0;
  m.skipMode = 0;
  gMessageWindowAnimation.animating = 0;
  gScreenModeFlags.windowAnimation = 0;
  // The height follows from the number of visible rows, each taking 99 pixels. Three rows give
  // (545 - 297) / 2 + 49 = 173, five give 74; hidden rows do not count.
  StartCursorGlide(kGlideX, (545 - 99 * c.shownRows) / 2 + 49, kGlideMs);
  StartChoicePanelSlideIn();
  return StepResult::kEnd;
}

StepResult HandleScene(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kSceneNumber };
  gMessageState.sceneNumber = in.operands[kSceneNumber].value;
  AdvancePast(in);
  return StepResult::kContinue;
}

// Stores the title but does not draw it; HandleShowChapterTitle does that later. The old label is
// reset first.
StepResult HandleChapterTitle(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kTitle };
  CallEntry(gTextEntryPoints.resetTextLabel, kChapterTitleLabel);
  std::memset(ChapterTitle, 0, sizeof ChapterTitle);
  const DecodedOperand& title = in.operands[kTitle];
  // The limit applies to the script's text with its ruby annotations still inside. A longer title
  // leaves ChapterTitle empty, and the script goes on.
  if (title.textLength > static_cast<uint32_t>(kChapterTitleMaxLength)) {
    ShowScriptMessage(ScriptMessage::kChapterTitleTooLong);
  } else {
    // The ruby pass works on a message-sized buffer; the title is shorter.
    char work[kMessageTextBytes] = {};
    std::memcpy(work, title.text, title.textLength);
    ExtractRubyAnnotations(work, 0);
    // At most 68 bytes go into the zeroed 69-byte array, so the terminator stays in place.
    std::memcpy(ChapterTitle, work, strnlen(work, kChapterTitleMaxLength));
  }
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleShowChapterTitle(const ScriptStepContext&, const DecodedInstruction& in) {
  CallEntry(gTextEntryPoints.showTextLabel, kChapterTitleLabel, static_cast<const char*>(ChapterTitle),
            ChapterLabelSlot, 32, 16);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleClock(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kHour, kMinute };
  char text[128];
  FormatClockText(in.operands[kHour].value, in.operands[kMinute].value, text, sizeof text);
  CallEntry(gTextEntryPoints.showTextLabel, kClockLabel, static_cast<const char*>(text), ClockLabelSlot, 482, 48);
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleClearSpareLabels(const ScriptStepContext&, const DecodedInstruction& in) {
  for (int32_t label : {kSpareLabel1, kSpareLabel2}) {
    // While skipping, the labels vanish at once instead of fading.
    if (!Skipping()) {
      CallEntry(gTextEntryPoints.fadeOutTextLabel, label);
    } else {
      CallEntry(gTextEntryPoints.resetTextLabel, label);
    }
  }
  AdvancePast(in);
  return StepResult::kContinue;
}

// Switches novel mode on for any nonzero operand and off for 0. The page counters restart either
// way.
StepResult HandleNovelMode(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kBackdropMode };
  NovelPageState& np = gNovelPageState;
  const int32_t mode = in.operands[kBackdropMode].value;
  np.backdropMode = mode;
  np.novelMode = mode != 0 ? 1 : 0;
  np.messageCounter = np.pageRows = np.pageMessages = np.rowsAdded = 0;
  if (np.novelMode) {
    if (SlotSurface(NovelTextSlot)) FillSurfaceSlot(NovelTextSlot, 0);
    CallEntry(gTextEntryPoints.clearNovelPageCoverage);
  }
  AdvancePast(in);
  // Right after a transition instruction the message window is left alone and the step goes on.
  if (LastOpcode == kOpTransition) {
    np.windowFadeFlag = 0;
    return StepResult::kContinue;
  }
  gMessageState.messageActive = 0;
  np.windowFadeFlag = 1;
  gMessageState.windowDirty = 1;
  HideMessageWindow(0);
  // Read after AdvancePast, so this is the opcode of the following instruction. Text or a
  // transition coming next ends the step here, after the window has been told to hide.
  const uint8_t next = OpcodeAtPosition();
  if (next == kOpText || next == kOpTextSpeaker || next == kOpTransition) return StepResult::kEnd;
  return StepResult::kContinue;
}

StepResult HandleNewPage(const ScriptStepContext&, const DecodedInstruction& in) {
  gMessageState.windowDirty = 1;
  gNovelPageState.messageCounter = gNovelPageState.pageRows = gNovelPageState.pageMessages = 0;
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleRedraw(const ScriptStepContext&, const DecodedInstruction& in) {
  RedrawMessageText(1);
  gMessageState.windowDirty = 1;
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleFace(const ScriptStepContext&, const DecodedInstruction& in) {
  enum { kName };
  const char* name = in.operands[kName].text;
  // A picture that does not load stops the script with a fatal error, and the position stays on
  // this instruction.
  if (!LoadFacePicture(name)) {
    ReportFatalScriptError(2, name);
    return StepResult::kFatal;
  }
  AdvancePast(in);
  return StepResult::kContinue;
}

StepResult HandleFaceFree(const ScriptStepContext&, const DecodedInstruction& in) {
  FreeFacePicture();
  AdvancePast(in);
  return StepResult::kContinue;
}

// Appends the full-width form of ASCII letters, digits and the minus sign.
void AppendFullWidth(const char* in, char* out, size_t outSize) {
  size_t o = std::strlen(out);
  // Leaves room for a two-byte character and the terminator, so a full buffer ends the text early
  // but never splits a character.
  for (const char* p = in; *p && o + 2 < outSize; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    int32_t code = 0;
    // Shift-JIS keeps digits, capitals and small letters in unbroken runs, so an offset is enough:
    // '7' becomes 0x824F + 7 = 0x8256, stored high byte first.
    if (ch >= '0' && ch <= '9') code = 0x824F + (ch - '0');
    else if (ch >= 'A' && ch <= 'Z') code = 0x8260 + (ch - 'A');
    else if (ch >= 'a' && ch <= 'z') code = 0x8281 + (ch - 'a');
    else if (ch == '-') code = 0x817C;
    if (code) {
      out[o++] = static_cast<char>(code >> 8);
      out[o++] = static_cast<char>(code & 0xFF);
    } else {
      out[o++] = static_cast<char>(ch);
    }
  }
  out[o] = '\0';
}

}  // namespace

void FormatClockText(int32_t hour, int32_t minute, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = '\0';
  char half[64];
  // Hours from 12 on have 12 taken off, so noon reads PM00 and not PM12. For 13 and 5 the result
  // is PM01:05, with the colon a single byte.
  std::snprintf(half, sizeof half, "%s%02d", hour >= 12 ? "PM" : "AM", hour >= 12 ? hour - 12 : hour);
  AppendFullWidth(half, out, std::min<size_t>(outSize, 64));
  const size_t len = std::strlen(out);
  if (len + 1 < outSize) {
    out[len] = ':';
    out[len + 1] = '\0';
  }
  std::snprintf(half, sizeof half, "%02d", minute);
  AppendFullWidth(half, out, outSize);
}

void RegisterTextInstructions() {
  SetInstructionHandler(0x02, HandleChoice);
  SetInstructionHandler(0x41, HandleText);
  // Both text opcodes share a handler, which tells them apart by in.opcode; the numbers here must
  // agree with the kOp constants above.
  SetInstructionHandler(0x42, HandleText);
  SetInstructionHandler(0x71, HandleFace);
  SetInstructionHandler(0x72, HandleFaceFree);
  SetInstructionHandler(0x8C, HandleScene);
  SetInstructionHandler(0xA7, HandleShowChapterTitle);
  SetInstructionHandler(0xAA, HandleClock);
  SetInstructionHandler(0xAC, HandleClearSpareLabels);
  SetInstructionHandler(0xB6, HandleAppendText);
  SetInstructionHandler(0xE0, HandleChapterTitle);
  SetInstructionHandler(0xE4, HandleNovelMode);
  SetInstructionHandler(0xE5, HandleNewPage);
  SetInstructionHandler(0xE8, HandleRedraw);
  SetInstructionHandler(0xE9, HandleRedraw);
}

void ResetTextInstructions() {
  std::memset(ChapterTitle, 0, sizeof ChapterTitle);
  // With 0, the first message after a reset is not taken for the successor of one of kind 3.
  LastMessageKind = 0;
  gChoiceBlock = ChoiceBlock{};
}
