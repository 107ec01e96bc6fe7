#pragma once
// The active image window's view, as the windows below the main frame find it; null when none
// is active.
class CVantorView;

CVantorView* activeImageView();
