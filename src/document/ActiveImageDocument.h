#pragma once
// The active image window, as the windows below the main frame find it.
class CVantorDoc;

// The active image window's document; null when none is active.
CVantorDoc* activeImageDocument();
// An image window is active.
bool hasActiveImageWindow();
