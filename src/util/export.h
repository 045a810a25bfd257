/* export.h: the one macro that marks a module operation as part of the
   library's public C interface.  The library is built with hidden visibility;
   only what is declared TARVO_API (and the JNI methods) is exported. */
#ifndef TARVO_EXPORT_H
#define TARVO_EXPORT_H

#define TARVO_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define TARVO_BEGIN_DECLS extern "C" {
#define TARVO_END_DECLS }
#else
#define TARVO_BEGIN_DECLS
#define TARVO_END_DECLS
#endif

#endif
