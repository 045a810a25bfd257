package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.lang.module.ModuleDescriptor;
import java.lang.module.ModuleFinder;
import java.nio.file.Path;
import java.util.Set;
import org.junit.jupiter.api.Test;

/** The product jar as a module: its name and the packages it exports. */
class PackagingTest {
  @Test
  void productJarIsTheModuleTarvo() {
    Set<java.lang.module.ModuleReference> refs =
        ModuleFinder.of(Path.of(ProcessTest.JAR)).findAll();
    assertEquals(1, refs.size());
    ModuleDescriptor d = refs.iterator().next().descriptor();
    assertEquals("tarvo", d.name());
    assertTrue(d.isAutomatic());   // an automatic module exports every package
    assertTrue(d.packages().containsAll(Set.of("tarvo", "velune")), d.packages().toString());
  }
}
