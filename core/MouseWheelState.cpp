/*
 * Defines the one shared wheel record, initially zero and not held.
 */
#include "core/MouseWheelState.h"

MouseWheelStateRecord MouseWheelState;
