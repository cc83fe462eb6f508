/*
 * Defines the single, zero-initialised message record that the text code shares.
 */
#include "text/message_state.h"

MessageState gMessageState;
