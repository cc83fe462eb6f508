// Surface slot numbers with a fixed role. Every drawing operation addresses
// surfaces by these numbers; -1 is the back buffer.
#pragma once

#include <cstdint>

constexpr int32_t kSurfaceSlotCount = 2048;
constexpr int32_t BackBufferSlot = -1;

constexpr int32_t FrameTextureSlot = 0;        // render-target texture of the 3D pass
constexpr int32_t FrameSlot = 1;               // the frame, 1280x720
constexpr int32_t MessageWindowSlot = 2;       // message window picture, 912x175
constexpr int32_t MessageTextSlot = 3;         // message text image, 912x175
constexpr int32_t MessageWindowBaseSlot = 4;   // message window base, 912x175
constexpr int32_t NovelPageSlot = 5;           // novel page picture
constexpr int32_t NovelTextSlot = 6;           // novel page text image
constexpr int32_t NovelBackgroundSlot = 7;     // novel page background
constexpr int32_t ScaledMessageWindowSlot = 8; // zooming message window
constexpr int32_t ScreenSlotA = 9;             // screen pair of the transitions
constexpr int32_t ScreenSlotB = 10;
constexpr int32_t MaskedPictureSlot = 13;
constexpr int32_t LayerSlotBase = 14;          // 14 + 101 * layer: layer pictures
constexpr int32_t LayerSlotStride = 101;
constexpr int32_t ConfirmDialogFirstSlot = 721;   // ..821
constexpr int32_t SystemMenuFirstSlot = 822;      // ..922
constexpr int32_t SystemScreenFrameSlot = 923;    // ..1023: frame k in 922 + k
constexpr int32_t GlossaryPageTextSlot = 936;
constexpr int32_t BacklogTextSlot = 942;
constexpr int32_t BacklogNamePlateSlot = 943;
constexpr int32_t SaveThumbnailFirstSlot = 963;   // ..972
constexpr int32_t GlossaryListTextSlot = 965;
constexpr int32_t SaveLoadTextSlot = 973;
constexpr int32_t SettingsTextSlot = 1015;
constexpr int32_t MessageStyleFirstSlot = 1024;
constexpr int32_t SkipIndicatorSlot = 1059;
constexpr int32_t AutoIndicatorSlot = 1060;
constexpr int32_t LayerCopyFirstSlot = 1125;      // + layer
constexpr int32_t LayerTransformFirstSlot = 1132; // + layer
// Frame animations: set n's 30 frames in 1139 + 30 n onward, so the range
// runs to 1228 (not to 1168, which would hold set 0 alone).
constexpr int32_t MatAnimFirstSlot = 1139;        // ..1228
constexpr int32_t NoisePictureSlot = 1981;
constexpr int32_t ChatWindowPictureSlot = 1982;
constexpr int32_t PetalLargeSlot = 1996;
constexpr int32_t PetalMediumSlot = 1997;
constexpr int32_t PetalSmallSlot = 1998;
constexpr int32_t ChoiceSidePanelSlot = 1999;
constexpr int32_t ChoiceFrameSlot1 = 2000;
constexpr int32_t Rain3ParticleSlot = 2001;
constexpr int32_t EffectWorkSlot = 2002;
constexpr int32_t EffectWorkSlot2 = 2003;
constexpr int32_t LightParticleSlot = 2004;
constexpr int32_t TranslucentBoxSlot = 2005;
constexpr int32_t FairySpriteSlot = 2006;
constexpr int32_t SunParticleSlot = 2007;
constexpr int32_t ClockLabelSlot = 2010;
constexpr int32_t ChapterLabelSlot = 2011;
constexpr int32_t LabelWorkSlot = 2012;
constexpr int32_t ScreenFramePictureSlot = 2013;
constexpr int32_t NovelBackdropSlot = 2014;
constexpr int32_t FadeColourSlot = 2015;
constexpr int32_t GlyphRunSlot = 2018;
constexpr int32_t FogSlot = 2019;
constexpr int32_t TickerSlot = 2020;
constexpr int32_t ScenePictureFirstSlot = 2021;   // ..2026
constexpr int32_t NewBadgeSlot = 2027;
constexpr int32_t SystemBackdropSlot = 2028;
constexpr int32_t BackdropFilterSlot = 2029;
constexpr int32_t ChoiceFrameSlot2 = 2030;
constexpr int32_t ChoiceFrameSlot3 = 2031;
constexpr int32_t ChoiceWindowSlot = 2032;
constexpr int32_t ChoiceTextSlot = 2033;
constexpr int32_t InsetPanelSlot = 2034;
constexpr int32_t ComposedFaceSlot = 2035;
constexpr int32_t FaceSlot = 2036;
constexpr int32_t ScreenEffectSlot = 2038;
constexpr int32_t SceneWorkSlot = 2039;
constexpr int32_t TransitionWorkSlot = 2040;
constexpr int32_t OverlayPictureSlot = 2041;
constexpr int32_t RainParticleSlot = 2043;
constexpr int32_t Rain2ParticleSlot = 2044;
constexpr int32_t SnowParticleSlot = 2045;
constexpr int32_t ClickWaitIconSlot = 2046;
