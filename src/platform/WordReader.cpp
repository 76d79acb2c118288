/*
 * Unpacks a zipped word-processing package into memory, lets a callback change the text of the
 * main document's paragraphs, and packs the parts again. Parse checks and reads the parts and
 * builds a libxml2 tree of the main document before it hands out a DocxPackage. Each paragraph is
 * flattened to a list of segments whose byte offsets match the joined text the callback sees, and
 * changes given in those offsets are carried back into the XML nodes. The tree is the working
 * copy; EditParagraphs writes it back over the main part, which Parts and Bytes then return.
 */
#include "platform/WordReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstring>
#include <utility>

#include "core/Error.h"
#include "core/Files.h"

namespace platform::word {

namespace {

constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Limits against packages that unpack to far more than they hold.
constexpr zip_uint64_t kPartLimit = 64u << 20;
// Compared with the running sum of the parts' unpacked sizes, so many parts that each pass
// kPartLimit are still refused together.
constexpr zip_uint64_t kPackageLimit = 256u << 20;
constexpr zip_int64_t kPartCountLimit = 10000;

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + " (" + why + ")");
}

// Compares the namespace address, not the prefix, so a document that binds another prefix to it is
// read alike. A null node gives false, which Parse relies on when there is no root.
bool IsWord(const xmlNode* node, const char* localName) {
  return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), kWordNs) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

xmlNode* FirstWordChild(xmlNode* parent, const char* localName) {
  for (xmlNode* c = parent->children; c; c = c->next)
    if (IsWord(c, localName)) return c;
  return nullptr;
}

std::string ContentOf(const xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string out = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return out;
}

// Replaces an element's content by plain text (no entity references are read in it),
// keeping its blanks.
void SetText(xmlNode* node, const std::string& text) {
  while (node->children) {
    xmlNode* child = node->children;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
  xmlAddChild(node, xmlNewTextLen(reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size())));
  // Sets xml:space="preserve"; without it a word processor may drop the blanks at the ends of a
  // cut piece such as "Dear ".
  xmlNodeSetSpacePreserve(node, 1);
}

// A piece of a paragraph's text: the text of a w:t, or the one character a tab or a
// line break stands for.
struct Segment {
  // Dangling once `removed` is set, because the node has been freed.
  xmlNode* node;
  bool isText;
  // Byte offset in the paragraph's text as first collected; edits change `text` but never this.
  size_t start;
  std::string text;
  bool removed = false;
};

// `at` runs on across the runs of a paragraph: "Hi", a tab and "x" get the starts 0, 2 and 3.
void CollectRun(xmlNode* run, std::vector<Segment>& out, size_t& at) {
  for (xmlNode* c = run->children; c; c = c->next) {
    std::string text;
    bool isText = false;
    if (IsWord(c, "t")) {
      text = ContentOf(c);
      isText = true;
    } else if (IsWord(c, "tab")) {
      text = "\t";
    } else if (IsWord(c, "br") || IsWord(c, "cr")) {
      text = "\n";
    } else {
      // Anything else in a run, such as a drawing or a field's code, adds no text and takes up no
      // offset.
      continue;
    }
    out.push_back({c, isText, at, text});
    at += text.size();
  }
}

// The segments of paragraph `p`, from its runs and from runs inside its hyperlinks,
// fields and other inline wrappers; a paragraph nested in it (a text box) is its own.
void CollectSegments(xmlNode* parent, std::vector<Segment>& out, size_t& at) {
  for (xmlNode* c = parent->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || IsWord(c, "p") || IsWord(c, "pPr")) continue;
    // CollectRun looks only at the run's direct children, so a text box drawn inside a run adds
    // nothing here.
    if (IsWord(c, "r")) {
      CollectRun(c, out, at);
    } else {
      CollectSegments(c, out, at);
    }
  }
}

// Each segment starts where the one before it ends, so a start is also an index into what
// JoinSegments returns.
std::vector<Segment> SegmentsOf(xmlNode* p) {
  std::vector<Segment> out;
  size_t at = 0;
  CollectSegments(p, out, at);
  return out;
}

// The paragraphs under `node`, nested ones (a text box's) included, but none inside a
// run's text, tab or break: those hold only their text, which is read and replaced
// whole, so that anything in them goes with the change.
void CollectParagraphs(xmlNode* node, std::vector<xmlNode*>& out) {
  for (xmlNode* c = node->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    // Editing frees what is inside these elements, and tabs and breaks themselves, so a paragraph
    // listed from there could become a dangling pointer in EditParagraphs.
    if (IsWord(c, "t") || IsWord(c, "tab") || IsWord(c, "br") || IsWord(c, "cr")) continue;
    if (IsWord(c, "p")) out.push_back(c);
    CollectParagraphs(c, out);
  }
}

std::string JoinSegments(const std::vector<Segment>& segments) {
  std::string text;
  for (const Segment& s : segments) text += s.text;
  return text;
}

// New text as a run holds it: "\r" kept (it splits the paragraph afterwards), other
// control characters, which XML cannot carry, dropped.
std::string CleanText(std::string_view text) {
  // The comparison is unsigned so that UTF-8 bytes from 0x80 up are kept. "\r\n" comes out as a
  // single "\r" and so makes one split, not two.
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\r') out += ch;
  return out;
}

// Makes one change on the segments; false when it does not start inside run text.
bool ReplaceInSegments(std::vector<Segment>& segments, const TextReplacement& change) {
  // Example: segments "Dear " at 0 and "NAME!" at 5, with 4 bytes from offset 3 becoming "X". The
  // end is 7, the first segment becomes "DeaX", and the second loses its first 2 bytes and keeps
  // "ME!".
  const size_t end = change.Offset + change.Length;
  size_t first = 0;
  while (first < segments.size() && !(segments[first].start <= change.Offset &&
                                      change.Offset < segments[first].start + segments[first].text.size()))
    ++first;
  // Refuses an offset at or past the end of the text, and one that falls on a tab or break, which
  // has no text node to take the new text.
  if (first == segments.size() || !segments[first].isText || segments[first].removed) return false;
  Segment& head = segments[first];
  const size_t headEnd = head.start + head.text.size();
  std::string text = head.text.substr(0, change.Offset - head.start) + CleanText(change.Text);
  // The change ends inside the segment it starts in, so the rest of that segment is put back after
  // the new text.
  if (end < headEnd) text += head.text.substr(end - head.start);
  head.text = text;
  SetText(head.node, head.text);
  for (size_t i = first + 1; i < segments.size() && segments[i].start < end; ++i) {
    Segment& s = segments[i];
    const size_t sEnd = s.start + s.text.size();
    if (sEnd <= end) {
      if (s.isText) {
        // The emptied element stays in its run, so the run and its format are left in place.
        s.text.clear();
        SetText(s.node, s.text);
      } else if (!s.removed) {
        xmlUnlinkNode(s.node);
        xmlFreeNode(s.node);
        s.removed = true;
      }
    } else {
      // Only a text segment can reach this branch: a tab or break is one byte long, so one that
      // starts before the end also ends by it.
      s.text = s.text.substr(end - s.start);
      SetText(s.node, s.text);
    }
  }
  return true;
}

// The child of `p` that holds `node`.
xmlNode* ChildOfParagraph(xmlNode* p, xmlNode* node) {
  while (node->parent && node->parent != p) node = node->parent;
  return node;
}

// Splits paragraph `p` at the "\r" at byte `at` of the text element `t`: the text after
// it and everything after it in the paragraph go to a new paragraph after `p`, which
// takes `p`'s paragraph format (a section break stays with the last part). Returns the
// new paragraph.
xmlNode* SplitParagraph(xmlDoc* doc, xmlNode* p, xmlNode* t, size_t at) {
  // Copied first, because the next line overwrites the element and the tail is still needed for
  // the new paragraph.
  const std::string content = ContentOf(t);
  SetText(t, content.substr(0, at));
  xmlNode* run = t->parent;
  xmlNode* next = xmlNewDocNode(doc, p->ns, reinterpret_cast<const xmlChar*>("p"), nullptr);
  xmlAddNextSibling(p, next);
  // The format goes in while the new paragraph is still empty, since pPr has to be its first
  // child.
  if (xmlNode* pPr = FirstWordChild(p, "pPr")) {
    xmlNode* copy = xmlDocCopyNode(pPr, doc, 1);
    xmlAddChild(next, copy);
    // A sectPr in a paragraph's format ends a section there, so leaving it in both paragraphs
    // would add a section. The copied one is deleted and the original moved over, which leaves
    // exactly one.
    if (xmlNode* section = FirstWordChild(copy, "sectPr")) {
      xmlUnlinkNode(section);
      xmlFreeNode(section);
    }
    if (xmlNode* section = FirstWordChild(pPr, "sectPr")) {
      xmlUnlinkNode(section);
      xmlAddChild(copy, section);
    }
  }
  xmlNode* newRun = xmlNewDocNode(doc, run->ns, reinterpret_cast<const xmlChar*>("r"), nullptr);
  xmlAddChild(next, newRun);
  // As with pPr, the run format has to stand before the run's text.
  if (xmlNode* rPr = FirstWordChild(run, "rPr")) xmlAddChild(newRun, xmlDocCopyNode(rPr, doc, 1));
  xmlNode* newT = xmlNewDocNode(doc, t->ns, reinterpret_cast<const xmlChar*>("t"), nullptr);
  xmlAddChild(newRun, newT);
  // Skips the "\r" itself, so each split uses up one return and SplitAtReturns comes to an end.
  SetText(newT, content.substr(at + 1));
  for (xmlNode* c = t->next; c;) {
    // Read before the unlinking, which clears the node's own link to its next sibling.
    xmlNode* following = c->next;
    xmlUnlinkNode(c);
    xmlAddChild(newRun, c);
    c = following;
  }
  for (xmlNode* c = ChildOfParagraph(p, run)->next; c;) {
    xmlNode* following = c->next;
    xmlUnlinkNode(c);
    xmlAddChild(next, c);
    c = following;
  }
  return next;
}

// Splits the paragraph at every "\r" its text elements hold.
void SplitAtReturns(xmlDoc* doc, xmlNode* p) {
  for (;;) {
    xmlNode* splitAt = nullptr;
    size_t at = 0;
    // The segments are collected afresh on each pass because a split moves nodes to another
    // paragraph. "a\rb\rc" first gives "a" and "b\rc", then the second of these is split in turn.
    for (const Segment& s : SegmentsOf(p)) {
      if (!s.isText) continue;
      const size_t cr = s.text.find('\r');
      if (cr != std::string::npos) {
        splitAt = s.node;
        at = cr;
        break;
      }
    }
    if (!splitAt) return;
    p = SplitParagraph(doc, p, splitAt, at);
  }
}

std::string ReadPart(zip_t* zip, zip_uint64_t index, zip_uint64_t size, const std::string& name) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) Damaged(name, "a part cannot be opened");
  // Allocated from the size the package declares, which Parse has checked against the limits
  // before calling.
  std::string data(static_cast<size_t>(size), '\0');
  zip_uint64_t got = 0;
  bool ok = true;
  // A read may return fewer bytes than asked for; zero or an error before `size` bytes means the
  // part is shorter than declared or unreadable.
  while (got < size) {
    const zip_int64_t n = zip_fread(file, data.data() + got, size - got);
    if (n <= 0) {
      ok = false;
      break;
    }
    got += static_cast<zip_uint64_t>(n);
  }
  char extra;
  if (ok && zip_fread(file, &extra, 1) != 0) ok = false;  // more than it claimed, or a failed check
  if (zip_fclose(file) != 0) ok = false;
  if (!ok) Damaged(name, "a part fails its check");
  return data;
}

// Discarding releases the archive without writing anything, which suits one opened only for
// reading.
struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};

}  // namespace

// Parts keep the package's order. `document` is owned here and is the parsed form of
// parts[mainIndex]; whoever changes the tree must write it back to that part.
struct DocxPackage::Impl {
  std::vector<std::pair<std::string, std::string>> parts;
  size_t mainIndex = 0;
  xmlDoc* document = nullptr;
  ~Impl() { xmlFreeDoc(document); }
};

DocxPackage::DocxPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// These are defined here because unique_ptr needs the complete Impl to destroy it. A moved-from
// package holds no Impl and may only be assigned to or destroyed.
DocxPackage::DocxPackage(DocxPackage&&) noexcept = default;
DocxPackage& DocxPackage::operator=(DocxPackage&&) noexcept = default;
DocxPackage::~DocxPackage() = default;

DocxPackage DocxPackage::Read(const std::string& path) {
  return Parse(core::ReadWholeFile(path, kPackageLimit), path);
}

DocxPackage DocxPackage::Parse(const std::string& bytes, const std::string& name) {
  zip_error_t error;
  zip_error_init(&error);
  // The source reads straight from `bytes` without copying, so `bytes` must outlive the archive;
  // the parts are copied out before the function returns.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) Damaged(name, "no memory");
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  zip_error_fini(&error);
  if (!zip) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and frees it.
    zip_source_free(source);
    Damaged(name, "not a package");
  }
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count < 0 || count > kPartCountLimit) Damaged(name, "too many parts");
  auto impl = std::make_unique<Impl>();
  bool hasMain = false;
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      Damaged(name, "a part cannot be read");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      Damaged(name, "an encrypted part");
    total += st.size;
    // Tested before ReadPart allocates. The sum could wrap round only for a part so large that the
    // first test refuses it anyway.
    if (st.size > kPartLimit || total > kPackageLimit) Damaged(name, "a part too large");
    std::string partName = st.name;
    std::string data = ReadPart(zip.get(), static_cast<zip_uint64_t>(i), st.size, name);
    if (partName == kMainDocument) {
      if (hasMain) Damaged(name, "two main documents");
      hasMain = true;
      impl->mainIndex = impl->parts.size();
    }
    impl->parts.emplace_back(std::move(partName), std::move(data));
  }
  if (!hasMain) Damaged(name, "no main document");
  const std::string& xml = impl->parts[impl->mainIndex].second;
  if (xml.size() > static_cast<size_t>(INT32_MAX)) Damaged(name, "a part too large");
  impl->document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), kMainDocument, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // The parser returns null for XML that is not well-formed, which leaves `root` null and is
  // refused by the next test. The tree already belongs to `impl`, so a throw frees it.
  xmlNode* root = impl->document ? xmlDocGetRootElement(impl->document) : nullptr;
  if (!IsWord(root, "document")) Damaged(name, "the main document is not a document");
  return DocxPackage(std::move(impl));
}

// Read from the tree on each call, in the same order in which EditParagraphs visits the
// paragraphs.
std::vector<std::string> DocxPackage::ParagraphTexts() const {
  std::vector<xmlNode*> paragraphs;
  CollectParagraphs(xmlDocGetRootElement(impl_->document), paragraphs);
  std::vector<std::string> texts;
  texts.reserve(paragraphs.size());
  for (xmlNode* p : paragraphs) texts.push_back(JoinSegments(SegmentsOf(p)));
  return texts;
}

void DocxPackage::EditParagraphs(
    const std::function<std::vector<TextReplacement>(const std::string& text)>& edit) {
  std::vector<xmlNode*> paragraphs;
  // The list is fixed before any edit, so paragraphs made by splitting are not passed to `edit`.
  CollectParagraphs(xmlDocGetRootElement(impl_->document), paragraphs);
  for (xmlNode* p : paragraphs) {
    std::vector<Segment> segments = SegmentsOf(p);
    const std::string text = JoinSegments(segments);
    std::vector<TextReplacement> changes = edit(text);
    // Right to left, so that each change finds the text before it as it was.
    size_t limit = text.size();
    bool split = false;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
      // Written as a subtraction so that a huge Length cannot overflow. With changes at 2 (length
      // 3) and 4 (length 2), the second is made and lowers the limit to 4; the first would end at
      // 5 and is skipped.
      if (it->Offset > limit || it->Length > limit - it->Offset) continue;
      if (ReplaceInSegments(segments, *it)) {
        limit = it->Offset;
        split = split || it->Text.find('\r') != std::string::npos;
      }
    }
    // Left until all changes of the paragraph are made, because splitting moves text to other
    // nodes and the collected offsets would no longer fit.
    if (split) SplitAtReturns(impl_->document, p);
  }
  xmlChar* dumped = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(impl_->document, &dumped, &size, "UTF-8");
  impl_->parts[impl_->mainIndex].second.assign(reinterpret_cast<const char*>(dumped), static_cast<size_t>(size));
  xmlFree(dumped);
}

std::vector<std::pair<std::string, std::string>> DocxPackage::Parts() const { return impl_->parts; }

std::string DocxPackage::Bytes() const {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw core::AppError(core::kErrPathFileAccess, "The letter cannot be made (no memory)");
  // Always throws. It gives up the archive, if there is one, and then this function's own
  // reference to the buffer.
  auto fail = [&](zip_t* zip) {
    if (zip) zip_discard(zip);
    zip_source_free(buffer);
    throw core::AppError(core::kErrPathFileAccess, "The letter cannot be made");
  };
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!zip) fail(nullptr);
  // The archive takes over the first reference and drops it when closed or discarded; this second
  // one keeps the buffer alive to be read afterwards.
  zip_source_keep(buffer);
  for (const auto& [name, data] : impl_->parts) {
    // The data is not copied but read during zip_close, so the parts must stay unchanged until
    // then.
    zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!s || zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) {
      // The archive owns the source only once it has been added; until then it has to be freed
      // here.
      if (s) zip_source_free(s);
      fail(zip);
    }
  }
  // The package is really written here, and a failed close leaves the archive open, so it still
  // has to be discarded.
  if (zip_close(zip) < 0) fail(zip);
  std::string bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0) fail(nullptr);
  bytes.resize(static_cast<size_t>(st.size));
  const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
  zip_source_close(buffer);
  zip_source_free(buffer);
  // Thrown directly and not through `fail`, because the buffer has already been released.
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
    throw core::AppError(core::kErrPathFileAccess, "The letter cannot be made");
  return bytes;
}

}  // namespace platform::word
