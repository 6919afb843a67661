/*
 * Defines the closing term window's global pointer, null at start.
 */
#include "TermoEncerraFrm.h"

TTermoEncerraWnd* TermoEncerraWnd = nullptr;
