package tarvo;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * Loads libtarvo.so once per class loader: from {@code java.library.path}
 * when it is there, else from the folder of tarvo.jar itself when the library
 * stands beside it (as in a build tree), else from the copy packed into the
 * jar, unpacked into a private temporary file that is removed again as soon
 * as it is loaded (the mapping stays valid), so no copies pile up in the
 * temporary directory.
 */
public final class NativeLoader {
  private static final String RESOURCE = "/native/linux-x86_64/libtarvo.so";
  private static boolean loaded;

  private NativeLoader() {}

  /** Loads the native library if it is not loaded yet. */
  public static synchronized void load() {
    if (loaded) return;
    try {
      System.loadLibrary("tarvo");
    } catch (UnsatisfiedLinkError e) {
      Path beside = besideJar();
      if (beside != null) System.load(beside.toString());
      else loadFromJar(e);
    }
    loaded = true;
  }

  /** @return libtarvo.so in the folder of the jar this class came from, or null */
  private static Path besideJar() {
    try {
      java.security.CodeSource src = NativeLoader.class.getProtectionDomain().getCodeSource();
      if (src == null) return null;
      Path jar = Path.of(src.getLocation().toURI());
      if (!Files.isRegularFile(jar) || jar.getParent() == null) return null;
      Path lib = jar.getParent().resolve("libtarvo.so");
      return Files.isRegularFile(lib) ? lib.toAbsolutePath() : null;
    } catch (SecurityException | java.net.URISyntaxException | IllegalArgumentException
             | java.nio.file.FileSystemNotFoundException e) {
      return null;
    }
  }

  private static void loadFromJar(UnsatisfiedLinkError cause) {
    try (InputStream in = NativeLoader.class.getResourceAsStream(RESOURCE)) {
      if (in == null) throw cause;
      Path tmp = Files.createTempFile("libtarvo", ".so");
      try {
        Files.copy(in, tmp, StandardCopyOption.REPLACE_EXISTING);
        System.load(tmp.toAbsolutePath().toString());
      } finally {
        Files.deleteIfExists(tmp);
      }
    } catch (IOException e) {
      UnsatisfiedLinkError err =
          new UnsatisfiedLinkError("cannot unpack libtarvo.so: " + e.getMessage());
      err.initCause(e);
      throw err;
    }
  }
}
