/* jtextout.cpp: the text file output of the file entries: Java strings into
   UTF-8 (the unpaired surrogates U+DC80 to U+DCFF as the single bytes 0x80
   to 0xff, so names that were not UTF-8 come out as they came in), the file opened before the run and handed to the reporter, item
   names per item code, the count of written lines, write errors as
   java/io/IOException. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "binding/frame.h"
#include "binding/jni_util.h"
#include "util/alloc.h"

using namespace tarvo::jni;

namespace tarvo::binding {

namespace {

constexpr const char *IOE = "java/io/IOException";

/* Growing UTF-8 text in library memory. */
struct Text {
  char *p = nullptr;
  size_t n = 0, cap = 0;
  ~Text() { tv_free(p); }
  bool reserve(size_t more) {
    if (n + more <= cap) return true;
    size_t c = cap ? cap : 256;
    while (c < n + more) c += (c <= 1024) ? 1024 : c / 2;
    char *q = static_cast<char *>(tv_realloc(p, c));
    if (!q) return false;
    p = q; cap = c;
    return true;
  }
  /* append a Java string as UTF-8 and a terminator: false, with an
     exception pending, when memory runs out */
  bool add(JNIEnv *env, jstring s) {
    jsize len = env->GetStringLength(s);
    const jchar *u = env->GetStringChars(s, nullptr);
    if (!u) { nomem(env); return false; }
    bool ok = reserve((size_t)len * 3 + 1);
    for (jsize i = 0; ok && i < len; i++) {
      unsigned c = u[i];
      if (c >= 0xd800 && c < 0xdc00 && i + 1 < len && u[i + 1] >= 0xdc00 && u[i + 1] < 0xe000)
        c = 0x10000 + ((c - 0xd800) << 10) + (u[++i] - 0xdc00);
      else if (c >= 0xdc80 && c < 0xdd00) {
        p[n++] = (char)(c & 0xff);      /* a byte that is not UTF-8, as */
        continue;                       /* the tool's reader keeps it */
      }
      else if (c >= 0xd800 && c < 0xe000)
        c = 0xfffd;                     /* an unpaired surrogate */
      if      (c < 0x80)    { p[n++] = (char)c; }
      else if (c < 0x800)   { p[n++] = (char)(0xc0 | c >> 6); p[n++] = (char)(0x80 | (c & 0x3f)); }
      else if (c < 0x10000) { p[n++] = (char)(0xe0 | c >> 12);
                              p[n++] = (char)(0x80 | (c >> 6 & 0x3f));
                              p[n++] = (char)(0x80 | (c & 0x3f)); }
      else                  { p[n++] = (char)(0xf0 | c >> 18);
                              p[n++] = (char)(0x80 | (c >> 12 & 0x3f));
                              p[n++] = (char)(0x80 | (c >> 6 & 0x3f));
                              p[n++] = (char)(0x80 | (c & 0x3f)); }
    }
    env->ReleaseStringChars(s, u);
    if (!ok) { nomem(env); return false; }
    p[n++] = '\0';
    return true;
  }
  bool add(const char *s) {
    size_t k = strlen(s) + 1;
    if (!reserve(k)) return false;
    memcpy(p + n, s, k); n += k;
    return true;
  }
};

/* The file, its formats and the names of one call. */
struct FileSink {
  const TextOutput *out;
  FILE *file;
  const char *path;       /* display name */
  bool taken;             /* the reporter owns the stream */
  const char *fmt[4];     /* header, separator, implication, information */
  jlong count;
};

int io_error(JNIEnv *env, const char *what, const char *path) {
  char msg[512];
  snprintf(msg, sizeof msg, "%s %s: %s", what, path, strerror(errno ? errno : EIO));
  jthrow(env, IOE, msg);
  return 1;
}

/* The text of every item code: its Java name or its decimal value. */
int set_names(JNIEnv *env, const TextOutput &out, ItemSetReporter *rep) {
  ItemBase *base = isr_base(rep);
  int n = ib_cnt(base);
  jsize len = out.names ? env->GetArrayLength(out.names) : 0;
  Text text;
  size_t *offs = static_cast<size_t *>(tv_malloc((size_t)n * sizeof(size_t) + 1));
  if (!offs) return -1;
  for (int i = 0; i < n; i++) {
    int v;
    memcpy(&v, ib_name(base, i), sizeof v);
    long long k = (long long)v - out.first;
    offs[i] = text.n;
    jstring s = (k >= 0 && k < len)
      ? static_cast<jstring>(env->GetObjectArrayElement(out.names, (jsize)k)) : nullptr;
    if (s) {
      bool ok = text.add(env, s);
      env->DeleteLocalRef(s);
      if (!ok) { tv_free(offs); return 1; }
      continue;
    }
    char d[16];
    snprintf(d, sizeof d, "%d", v);
    if (!text.add(d)) { tv_free(offs); return -1; }
  }
  const char **names = static_cast<const char **>(tv_malloc((size_t)n * sizeof(char *) + 1));
  if (!names) { tv_free(offs); return -1; }
  for (int i = 0; i < n; i++) names[i] = text.p + offs[i];
  int r = isr_setnames(rep, names);
  tv_free(names);
  tv_free(offs);
  return r;
}

int file_attach(JNIEnv *env, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<FileSink *>(self);
  if (isr_open(rep, s->file, s->path) != 0) return -1;
  s->taken = true;
  if (isr_setfmtx(rep, 0, s->fmt[0], s->fmt[1], s->fmt[2], s->fmt[3], nullptr) != 0)
    return -1;
  return set_names(env, *s->out, rep);
}

int file_finish(JNIEnv *env, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<FileSink *>(self);
  s->count = (jlong)isr_repcnt(rep);
  errno = 0;
  if (isr_close(rep) != 0) return io_error(env, "cannot write", s->path);
  return 0;
}

/* Close the stream when the reporter never took it: 0, or 1 after a
   write error (exception thrown). */
int close_untaken(JNIEnv *env, FileSink &s, bool report) {
  if (s.taken) return 0;
  errno = 0;
  int r = ferror(s.file);
  r |= (s.file == stdout) ? fflush(s.file) : fclose(s.file);
  return (r && report) ? io_error(env, "cannot write", s.path) : 0;
}

}  // namespace

jlong run_file_entry(JNIEnv *env, const EntryInput &in, const TextOutput &out,
                     const Algorithm &algo, const void *args) {
  /* the texts: the path, title and formats, each terminated, in one block */
  static const char *const DEFAULTS[4] = { "", " ", " <- ", " (%a)" };
  jstring given[6] = { out.file, out.title, out.header, out.sep, out.imp, out.info };
  Text text;
  size_t offs[6];
  for (int i = 0; i < 6; i++) {
    offs[i] = text.n;
    bool ok = given[i] ? text.add(env, given[i])
                       : text.add(i < 2 ? "" : DEFAULTS[i - 2]);
    if (!ok) {
      if (!env->ExceptionCheck()) nomem(env);
      return -1;
    }
  }
  const char *path = text.p + offs[0], *title = text.p + offs[1];
  FileSink sink{&out, stdout, "<stdout>", false,
                {text.p + offs[2], text.p + offs[3], text.p + offs[4], text.p + offs[5]}, 0};
  if (*path) {
    errno = 0;
    if (!(sink.file = fopen(path, "w"))) { io_error(env, "cannot create", path); return -1; }
    sink.path = path;
  }
  fputs(title, sink.file);
  int r = run_frame(env, in, algo, args, {file_attach, file_finish, &sink});
  bool pending = env->ExceptionCheck();
  if (close_untaken(env, sink, !pending) || pending) return -1;
  return (r == 0) ? sink.count : 0;     /* else no frequent item */
}

}  // namespace tarvo::binding
