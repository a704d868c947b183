#pragma once

#include <juce_graphics/juce_graphics.h>

/** The game's colours: every screen draws with these names, never with a literal. */
namespace Gui::Palette
{
inline constexpr juce::uint32 background = 0xff06201e;      // stats, journey, popups and frames
inline constexpr juce::uint32 gameBackground = 0xff06201d;  // behind the game screen's picture
inline constexpr juce::uint32 overlay = 0xe606201e;         // the tour's dimming layer
inline constexpr juce::uint32 pauseDimmer = 0xb206201e;     // behind the inactivity popup: the game shows through
inline constexpr juce::uint32 textTeal = 0xff87d7d2;        // most text
inline constexpr juce::uint32 accentYellow = 0xfff3d54b;    // titles and highlights
inline constexpr juce::uint32 green = 0xff52df71;           // correct answers and progress
inline constexpr juce::uint32 paleCyan = 0xff81fee9;        // end of the outline gradients
inline constexpr juce::uint32 outlineYellow = 0xffffe845;   // start of the outline gradients
inline constexpr juce::uint32 sliderTeal = 0xff27aba3;      // response sliders, with green
inline constexpr juce::uint32 buttonDark = 0xff104542;      // unlit playback mode button
inline constexpr juce::uint32 buttonLime = 0xffb8e046;      // lit playback mode button's outline
inline constexpr juce::uint32 white = 0xffffffff;           // submit button's normal text
inline constexpr juce::uint32 incorrectPink = 0xffff5f93;   // "X INCORRECT! X"
inline constexpr juce::uint32 correctAmber = 0xfffcaf3b;    // "CORRECT!"
inline constexpr juce::uint32 lockPink = 0xffff6fa8;        // the locked level's outline (artwork)
inline constexpr juce::uint32 knobShadow = 0x4c000000;      // the gain knob's shadow

inline juce::Colour colour (juce::uint32 argb) { return juce::Colour (argb); }
} // namespace Gui::Palette
