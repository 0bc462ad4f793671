/*
 * Declares base(), which mid.cc calls after including this header directly.
 */
#pragma once
int base();
