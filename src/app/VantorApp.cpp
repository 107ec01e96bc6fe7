// The application's state, made and ended with the application object.
#include "app/VantorApp.h"

AppState::AppState() = default;

AppState::~AppState() = default;
