package tarvo;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads libtarvo.so once per class loader, from the first of these places
 * that works:
 * <ol>
 * <li>the file named by the system property {@value #LIBRARY_PROPERTY} or,
 * without it, the environment variable {@value #LIBRARY_ENV} (a build tree,
 * a library installed elsewhere); when one is given, nothing else is
 * tried;</li>
 * <li>{@code java.library.path};</li>
 * <li>the copy packed into the jar, unpacked into a directory of its own
 * (mode 0700) below the temporary directory, loaded and removed again at
 * once (the mapping stays valid). The temporary directory is the system
 * property {@value #TMPDIR_PROPERTY}, else the environment variable
 * {@value #TMPDIR_ENV}, else {@code java.io.tmpdir}: systems whose /tmp is
 * mounted noexec name another one.</li>
 * </ol>
 * A library lying beside the jar is not picked up unless named: whoever can
 * write into the jar's folder could otherwise run code in every program that
 * uses it. The library must report the jar's version ({@link Version}); a
 * stale build is refused with an {@link UnsatisfiedLinkError} saying both
 * versions. When nothing loads, the error names every place tried and
 * carries the failure of each as a suppressed exception.
 */
public final class NativeLoader {
  /** System property naming the library file to load. */
  public static final String LIBRARY_PROPERTY = "tarvo.library";
  /** Environment variable naming the library file (when the property is not set). */
  public static final String LIBRARY_ENV = "TARVO_LIBRARY";
  /** System property naming the directory to unpack the library into. */
  public static final String TMPDIR_PROPERTY = "tarvo.tmpdir";
  /** Environment variable naming that directory (when the property is not set). */
  public static final String TMPDIR_ENV = "TARVO_TMPDIR";

  private static final String RESOURCE = "/native/linux-x86_64/libtarvo.so";
  private static boolean loaded;

  private NativeLoader() {}

  /** The version of the loaded native library. */
  private static native String version();

  /** Loads the native library if it is not loaded yet. */
  public static synchronized void load() {
    if (loaded) return;
    List<String> tried = new ArrayList<>();
    List<Throwable> failures = new ArrayList<>();
    String named = setting(LIBRARY_PROPERTY, LIBRARY_ENV);
    boolean ok;
    if (named != null) {
      ok = attempt(tried, failures, named, () -> System.load(Path.of(named).toAbsolutePath().toString()));
    } else {
      ok = attempt(tried, failures, "java.library.path", () -> System.loadLibrary("tarvo"))
          || attempt(tried, failures, "the copy in the jar", NativeLoader::loadFromJar);
    }
    if (!ok) {
      UnsatisfiedLinkError e = new UnsatisfiedLinkError(
          "cannot load libtarvo.so; tried " + String.join(", ", tried));
      for (Throwable t : failures) e.addSuppressed(t);
      throw e;
    }
    checkVersion(tried.get(tried.size() - 1));
    loaded = true;
  }

  private interface Attempt { void run() throws IOException; }

  /** Runs one way of loading; records it and its failure. */
  private static boolean attempt(List<String> tried, List<Throwable> failures, String what,
                                 Attempt a) {
    tried.add(what);
    try {
      a.run();
      return true;
    } catch (UnsatisfiedLinkError | IOException | SecurityException | IllegalArgumentException e) {
      failures.add(e);
      return false;
    }
  }

  private static void checkVersion(String from) {
    String have;
    try {
      have = version();
    } catch (UnsatisfiedLinkError e) {
      have = "unknown (no version function)";
    }
    if (!Version.VERSION.equals(have)) {
      throw new UnsatisfiedLinkError("libtarvo.so from " + from + " has version " + have
          + ", but this tarvo.jar needs " + Version.VERSION + " (a stale build?)");
    }
  }

  /** @return the system property, else the environment variable, else null (empty: unset) */
  static String setting(String property, String env) {
    String v = System.getProperty(property);
    if (v == null || v.isEmpty()) v = System.getenv(env);
    return (v == null || v.isEmpty()) ? null : v;
  }

  /**
   * Unpacks the packed copy into a new private directory, loads it and
   * removes file and directory. Only this user can enter the directory, so
   * nobody can replace the file between writing and loading it.
   */
  private static void loadFromJar() throws IOException {
    try (InputStream in = NativeLoader.class.getResourceAsStream(RESOURCE)) {
      if (in == null) throw new IOException("no " + RESOURCE + " in the jar");
      String base = setting(TMPDIR_PROPERTY, TMPDIR_ENV);
      Path parent = Path.of(base != null ? base : System.getProperty("java.io.tmpdir"));
      Path dir = Files.createTempDirectory(parent, "tarvo",
          PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
      Path lib = dir.resolve("libtarvo.so");
      try {
        try (OutputStream out = Files.newOutputStream(lib, StandardOpenOption.CREATE_NEW,
                                                      StandardOpenOption.WRITE,
                                                      LinkOption.NOFOLLOW_LINKS)) {
          in.transferTo(out);
        }
        System.load(lib.toAbsolutePath().toString());
      } catch (UnsatisfiedLinkError e) {
        throw new IOException("cannot load the copy unpacked into " + dir + " (" + e.getMessage()
            + "); a temporary directory mounted noexec? Name another one with -D"
            + TMPDIR_PROPERTY + " or " + TMPDIR_ENV, e);
      } finally {
        Files.deleteIfExists(lib);
        Files.deleteIfExists(dir);
      }
    }
  }
}
