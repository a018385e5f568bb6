// The makers' mode's marks over the finished frame: a red square while a shader fails,
// the failing file's name beside it, and a line of the clock's place in the song at the
// bottom while the debug display is on. Text is drawn with the packed font's glyphs.
#pragma once

// The longest line drawn; longer text is cut.
constexpr int LiveLineLength = 64;

// Draws the marks over the window's back buffer: failure, when not empty, beside the
// red square; status, when not empty, along the bottom. The final pass's state (program,
// texture units, viewport) is left as the frame left it.
void drawLiveOverlay(const char *failure, const char *status);

// The character codes of one line as the overlay's shader reads them: lower case for
// capitals, every byte after the text 0, the text cut at LiveLineLength.
void liveLineCodes(const char *text, int codes[LiveLineLength]);
