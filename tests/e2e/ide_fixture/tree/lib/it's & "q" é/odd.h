/*
 * Declares two string getters; odd_c_name keeps C linkage so C++ callers can link it.
 */
#ifndef ODD_H_
#define ODD_H_

#ifdef __cplusplus
extern "C" {
#endif
const char* odd_c_name(void);
#ifdef __cplusplus
}
#endif

const char* odd_name();

#endif
