// The application's state, made and ended with the application object; the image size and
// the last peak, which the documents and views record.
#include "app/VantorApp.h"

AppState::AppState() = default;

AppState::~AppState() = default;

void AppState::SetImageSize(int32_t width, int32_t height)
{
    m_nImageWidth = width;
    m_nImageHeight = height;
}

void AppState::RecordLastPeak(int32_t peak)
{
    m_bLastPeakValid = 1;
    m_nLastPeak = peak;
}

void AppState::ForgetLastPeak()
{
    m_bLastPeakValid = 0;
    m_nLastPeak = 0;
}
