/*
 * Defines the opening term window's global pointer, null at start.
 */
#include "TermoAberturaFrm.h"

TTermoAberturaWnd* TermoAberturaWnd = nullptr;
