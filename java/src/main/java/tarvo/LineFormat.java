package tarvo;

/**
 * The format of the lines the library writes to a file (see
 * {@link JNITARVO#fpgrowthToFile}); null fields take the library's defaults.
 *
 * @param title       text written once at the start, or null
 * @param header      text at the start of every line, or null
 * @param separator   between items, or null for a blank
 * @param implication between the head and the body of a rule, or null for {@code " <- "}
 * @param info        information after the items ({@code %a} support etc.), or null
 *                    for {@code " (%a)"}
 */
public record LineFormat(String title, String header, String separator, String implication,
                         String info) {
  /** The library's default format: items separated by blanks, then {@code " (%a)"}. */
  public static final LineFormat DEFAULT = new LineFormat(null, null, null, null, null);

  /**
   * @param info the information after the items
   * @return this format with another information text
   */
  public LineFormat withInfo(String info) {
    return new LineFormat(title, header, separator, implication, info);
  }
}
