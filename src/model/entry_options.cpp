#include "model/entry_options.h"

#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/name_suggestions.h"
#include "model/settings_store.h"

#include <map>
#include <optional>
#include <utility>

namespace tessik {

namespace {

template <class Names> std::string joined(const Names& names, std::string_view between) {
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty())
      text += between;
    text += name;
  }
  return text;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool isCodeName(std::string_view name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

template <bool Const> std::string takes(const TBasicField<Const>& f) {
  if (std::holds_alternative<typename TBasicField<Const>::template Ref<std::string>>(f.value))
    return "TEXT";
  if (!f.choices.empty())
    return joined(f.choices, "|");
  if (std::holds_alternative<typename TBasicField<Const>::template Ref<bool>>(f.value))
    return "yes|no";
  if (f.range && (f.range->lowest != INT32_MIN || f.range->highest != INT32_MAX))
    return std::to_string(f.range->lowest) + ".." + std::to_string(f.range->highest);
  return "N";
}

// The index of `value` among the choices, matched without regard to case.
std::optional<std::int32_t> choiceIndex(std::span<const std::string_view> choices,
                                        std::string_view value) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (sameName(choices[i], value))
      return static_cast<std::int32_t>(i);
  return std::nullopt;
}

// The value `given` holds for field `f`; empty with the problem when it holds none.
std::optional<TFieldValue> valueFor(const TField& f, const TOptionField& given,
                                    TOptionProblem& problem) {
  const auto expected = [&] {
    problem = {std::string(f.name) + "= takes " + takes(f) +
                   (given.value ? ", not \"" + *given.value + "\"" : std::string()),
               given.at};
    return std::nullopt;
  };
  if (std::holds_alternative<bool*>(f.value)) {
    if (!given.value)
      return TFieldValue(true);
    std::optional<bool> value;
    if (const std::optional<std::int32_t> choice = choiceIndex(f.choices, *given.value))
      value = *choice == 1;
    else
      value = readYesOrNo(*given.value);
    if (!value)
      return expected();
    return TFieldValue(*value);
  }
  if (!given.value)
    return expected();
  if (std::holds_alternative<std::int32_t*>(f.value)) {
    std::optional<std::int32_t> value = choiceIndex(f.choices, *given.value);
    if (!value)
      value = readInteger(*given.value);
    if (!value)
      return expected();
    return TFieldValue(*value);
  }
  std::string text = *given.value;
  if (f.maxLength > 0 && text.size() > f.maxLength)
    text.resize(f.maxLength);
  return TFieldValue(std::move(text));
}

template <bool Const> std::string valueText(const TBasicField<Const>& f) {
  return std::visit(
      [&](const auto* v) -> std::string {
        using T = std::remove_cvref_t<decltype(*v)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (f.choices.size() == 2)
            return std::string(f.choices[*v ? 1 : 0]);
          return *v ? "yes" : "no";
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          if (*v >= 0 && static_cast<std::size_t>(*v) < f.choices.size())
            return std::string(f.choices[static_cast<std::size_t>(*v)]);
          return std::to_string(*v);
        } else {
          return optionValue(*v);
        }
      },
      f.value);
}

const TConstField* findField(const TConstFieldList& fields, std::string_view name) {
  for (const TConstField& f : fields)
    if (!f.name.empty() && f.name == name)
      return &f;
  return nullptr;
}

// The field that holds the kind's variant, or empty.
std::string_view variantFieldName(const TEntryKind& kind) {
  const std::unique_ptr<TListObject> probe = kind.readFromFile();
  for (const TConstField& f : std::as_const(*probe).fieldList())
    if (f.variant)
      return f.name;
  return {};
}

// The names a field list may give, for suggestions.
std::vector<std::string_view> settableNames(const TListObject& entry) {
  std::vector<std::string_view> names;
  for (const TConstField& f : entry.fieldList())
    if (!f.name.empty() && !f.variant)
      names.push_back(f.name);
  return names;
}

// "its fields are a, b and c"; the map's codes as one.
std::string fieldListText(const std::vector<std::string_view>& names) {
  std::vector<std::string_view> shown;
  bool codes = false;
  for (std::string_view name : names) {
    if (!isCodeName(name))
      shown.push_back(name);
    else
      codes = true;
  }
  std::string text = joined(shown, ", ");
  if (codes)
    text += std::string(shown.empty() ? "" : ", ") + "0 to 255";
  return text;
}

// `shownName` names the entry in problems, as the user gave it.
bool setFields(TListObject& entry, std::string_view shownName, std::span<const TOptionField> given,
               std::string_view skipped, TOptionProblem& problem) {
  // The fields point into the entry: setting one leaves the others where they are.
  const TFieldList fields = entry.fieldList();
  std::map<std::string, const TField*, std::less<>> byName;
  for (const TField& f : fields)
    if (!f.name.empty())
      byName.emplace(lowerCase(f.name), &f);
  std::vector<std::pair<const TField*, TFieldValue>> values;
  for (const TOptionField& field : given) {
    const auto found = byName.find(lowerCase(field.name));
    const TField* f = found == byName.end() ? nullptr : found->second;
    // The variant is read before the entry is made.
    if (f && f->variant && f->name == skipped)
      continue;
    if (!f || f->variant) {
      const std::vector<std::string_view> names = settableNames(entry);
      // The 256 codes of a map are named by number: none is near enough to suggest.
      std::vector<std::string_view> suggested;
      for (std::string_view name : names)
        if (!isCodeName(name))
          suggested.push_back(name);
      problem = {std::string(shownName) + " has no field \"" + field.name + "\"" +
                     didYouMean(field.name, suggested) +
                     (names.empty() ? std::string("; it has no fields")
                                    : "; its fields are " + fieldListText(names)),
                 field.at};
      return false;
    }
    for (const auto& [set, value] : values) {
      if (set == f) {
        problem = {std::string(f->name) + "= is given twice", field.at};
        return false;
      }
    }
    std::optional<TFieldValue> value = valueFor(*f, field, problem);
    if (!value)
      return false;
    values.emplace_back(f, std::move(*value));
  }
  for (auto& [f, value] : values)
    std::visit(
        [&](auto* v) { *v = std::get<std::remove_pointer_t<decltype(v)>>(std::move(value)); },
        f->value);
  return true;
}

std::vector<std::string_view> allEntryNames() {
  std::vector<std::string_view> names;
  for (const TNamedEntry& named : entryNames())
    names.push_back(named.name);
  return names;
}

std::vector<std::string> fieldParts(const TListObject& entry,
                                    std::span<const std::string_view> leftOut, bool variantNamed) {
  std::unique_ptr<TListObject> fresh;
  TConstFieldList freshFields;
  std::vector<std::string> parts;
  const TConstFieldList fields = entry.fieldList();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TConstField& f = fields[i];
    if (f.name.empty() || (f.variant && variantNamed))
      continue;
    bool left = false;
    for (std::string_view name : leftOut)
      left = left || name == f.name;
    if (left)
      continue;
    std::string value = valueText(f);
    if (f.namedWhenChanged) {
      if (!fresh) {
        std::int32_t variant = 0;
        for (const TConstField& v : fields)
          if (v.variant)
            variant = *std::get<const std::int32_t*>(v.value);
        fresh = freshEntry(entry.kind(), variant);
        freshFields = std::as_const(*fresh).fieldList();
      }
      // A new entry of the same kind and variant lists the same fields.
      if (i < freshFields.size() && freshFields[i].name == f.name &&
          valueText(freshFields[i]) == value)
        continue;
    }
    parts.push_back(std::string(f.name) + "=" + value);
  }
  return parts;
}

} // namespace

std::unique_ptr<TListObject> freshEntry(const TEntryKind& kind, std::int32_t variant) {
  TMemorySettingsStore nothingRemembered;
  if (&kind == &TInputObject::entryKind)
    return std::make_unique<TInputObject>(nothingRemembered);
  if (&kind == &TOutputObject::entryKind)
    return std::make_unique<TOutputObject>(nothingRemembered);
  if (kind.makeNew)
    return kind.makeNew(variant, nothingRemembered);
  return kind.readFromFile();
}

std::unique_ptr<TListObject> entryFromOptions(std::string_view text, TOptionProblem& problem) {
  const std::size_t comma = text.find(',');
  std::string_view name = text.substr(0, comma);
  std::size_t nameAt = 0;
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
    name.remove_prefix(1);
    ++nameAt;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    name.remove_suffix(1);

  const TEntryKind* kind = nullptr;
  std::optional<std::int32_t> variant;
  if (!name.empty() && name.find_first_not_of("+-0123456789") == std::string_view::npos) {
    const std::optional<std::int32_t> id = readInteger(name);
    const TConversion* conversion = id ? findConversion(*id) : nullptr;
    if (!conversion || !conversion->offered()) {
      problem = {"expected a conversion number from 1 to " + std::to_string(lastConversionId()) +
                     " or a name, as tessik --help lists them, not \"" + std::string(name) + "\"",
                 nameAt};
      return nullptr;
    }
    kind = &TDescriptionObject::entryKind;
    variant = *id;
  } else {
    for (const TNamedEntry& named : entryNames()) {
      if (sameName(named.name, name)) {
        kind = named.kind;
        variant = named.variant;
        break;
      }
    }
  }
  if (!kind) {
    problem = {name.empty()
                   ? std::string("expected the name of a conversion or entry")
                   : "no conversion or entry is named \"" + std::string(name) + "\"" +
                         didYouMean(name, allEntryNames()) + "; tessik --help lists the names",
               nameAt};
    return nullptr;
  }

  std::vector<TOptionField> fields;
  if (comma != std::string_view::npos) {
    if (!splitOptionFields(text.substr(comma + 1), fields, problem)) {
      problem.at += comma + 1;
      return nullptr;
    }
    for (TOptionField& field : fields)
      field.at += comma + 1;
  }

  const std::string_view variantField = variantFieldName(*kind);
  if (!variantField.empty()) {
    for (const TOptionField& field : fields) {
      if (!sameName(field.name, variantField))
        continue;
      if (variant) {
        problem = {std::string(name) + " sets " + std::string(variantField) + "= itself", field.at};
        return nullptr;
      }
      variant = field.value ? readInteger(*field.value) : std::nullopt;
      if (!variant) {
        problem = {std::string(variantField) + "= takes N" +
                       (field.value ? ", not \"" + *field.value + "\"" : std::string()),
                   field.at};
        return nullptr;
      }
    }
    if (!variant) {
      std::vector<std::string_view> variants;
      if (kind->variants)
        for (const TEntryVariant& v : kind->variants())
          variants.push_back(v.name);
      problem = {std::string(kind->name) + " needs " + std::string(variantField) +
                     "=N, or one of its names: " + joined(variants, ", "),
                 nameAt};
      return nullptr;
    }
  }

  std::unique_ptr<TListObject> entry = freshEntry(*kind, variant.value_or(0));
  if (!setFields(*entry, name, fields, variantField, problem))
    return nullptr;
  return entry;
}

bool setEntryFields(TListObject& entry, std::string_view fields, TOptionProblem& problem) {
  std::vector<TOptionField> given;
  return splitOptionFields(fields, given, problem) &&
         setFields(entry, entry.kind().name, given, {}, problem);
}

std::string entryOptions(const TListObject& entry) {
  return joined(entryOptionParts(entry), ",");
}

std::vector<std::string> entryOptionParts(const TListObject& entry) {
  std::string_view name = entry.kind().name;
  bool variantNamed = false;
  if (entry.kind().variants) {
    for (const TConstField& f : entry.fieldList()) {
      if (!f.variant)
        continue;
      for (const TEntryVariant& v : entry.kind().variants())
        if (v.tag == *std::get<const std::int32_t*>(f.value)) {
          name = v.name;
          variantNamed = true;
        }
    }
  }
  std::vector<std::string> parts{std::string(name)};
  for (std::string& part : fieldParts(entry, {}, variantNamed))
    parts.push_back(std::move(part));
  return parts;
}

std::string entryFieldOptions(const TListObject& entry, std::span<const std::string_view> leftOut) {
  return joined(entryFieldParts(entry, leftOut), ",");
}

std::vector<std::string> entryFieldParts(const TListObject& entry,
                                         std::span<const std::string_view> leftOut) {
  return fieldParts(entry, leftOut, false);
}

std::string fieldOption(const TListObject& entry, std::string_view fieldName) {
  const TConstFieldList fields = entry.fieldList();
  const TConstField* f = findField(fields, fieldName);
  return f ? valueText(*f) : std::string();
}

std::vector<TFieldDescription> fieldDescriptions(const TEntryKind& kind) {
  std::int32_t variant = 0;
  if (kind.variants && !kind.variants().empty())
    variant = kind.variants().front().tag;
  const std::unique_ptr<TListObject> shown = freshEntry(kind, variant);
  std::vector<TFieldDescription> described;
  bool codes = false;
  for (const TConstField& f : std::as_const(*shown).fieldList()) {
    if (f.name.empty() || f.variant)
      continue;
    if (isCodeName(f.name)) {
      if (!codes)
        described.push_back({"CODE", takes(f)});
      codes = true;
      continue;
    }
    described.push_back({std::string(f.name), takes(f)});
  }
  return described;
}

} // namespace tessik
