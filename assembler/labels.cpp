#include "assembler/labels.h"

#include <vector>

#include "assembler/lexer.h"
#include "assembler/macros.h"
#include "assembler/messages.h"
#include "assembler/run.h"
#include "assembler/sources.h"
#include "assembler/symbols.h"
#include "assembler/text.h"

namespace tarn {
namespace {

bool LabelMayStandAnywhere(const TarnRun& run, const StatementLabel& label, ColumnRule rule) {
  if (rule == ColumnRule::kColumnOne) return false;
  if (rule == ColumnRule::kInstruction && InMacroExpansion(run)) return true;
  bool local_rule = run.options.kestrian && run.options.local_label_column_one;
  return label.local && !local_rule;
}

}  // namespace

int TakeLabel(TarnRun& run) {
  StatementLabel& label = run.pass_state.label;
  label = StatementLabel{};
  label.present = true;
  label.column_one = run.lexer.start == 0;
  std::string& name = label.name;
  name.assign(run.lexer.text);
  if (name[0] == '`' && InMacroExpansion(run)) name = LocalSymbolName(run, name);
  if (name.size() >= 2 && name.back() == ':') name.pop_back();
  if (name[0] == ':') {
    label.local = true;
    std::string joined = run.sources.last_global_label + name;
    if (joined.size() > kLocalLabelLimit) {
      SetMessageArgument(run, name);
      name.clear();
      return ReportMessage(run, kError, kMsgLocalSymbolTooLong);
    }
    name = std::move(joined);
  } else if (!InMacroExpansion(run)) {
    run.sources.last_global_label = name;
  }
  if (IsRedefinition(run, name)) {
    SetMessageArgument(run, name);
    return ReportMessage(run, kError, kMsgSymbolRedefined);
  }
  return 0;
}

int DefineStatementLabel(TarnRun& run, ColumnRule rule) {
  const StatementLabel& label = run.pass_state.label;
  if (!label.present) return 0;
  if (!label.column_one && !LabelMayStandAnywhere(run, label, rule))
    return ReportMessage(run, kError, kMsgLabelNotInColumnOne);
  DefineName(run, label.name, run.pass_state.location, 0, kSymAddr);
  return 0;
}

namespace {

// IsRedefinition for the symbol the name finds. Pass 2 meets pass 1's definitions again, in
// the same order: the first definition it meets of a name that pass 1 defined is that one.
bool IsRedefinitionOf(TarnRun& run, const SymbolNode* symbol) {
  if (!symbol || symbol->kind == kSymVar) return false;
  if (run.pass != 2) return true;
  return symbol->met_in_pass2 || symbol->pass1_line == SymbolNode::kNotDefinedInPass1;
}

// Pass 2 gives a symbol another value than pass 1 did: every reference made before this line
// used pass 1's value, so the code around it is wrong. Only worth saying after a clean pass 1,
// whose own errors explain any difference.
bool MovedSincePass1(const TarnRun& run, const SymbolNode& symbol, int32_t value, uint16_t bit) {
  if (symbol.kind == kSymVar || symbol.kind >= kSymWatch) return false;
  if (run.messages.pass1_counts.errors > 0 || !run.pass_state.pass1_complete) return false;
  return symbol.value != value || symbol.bit != bit;
}

void ReportPhaseError(TarnRun& run, std::string_view name) {
  SetMessageArgument(run, name);
  ReportMessage(run, kError, kMsgPhaseError);
}

}  // namespace

bool IsRedefinition(TarnRun& run, std::string_view name) {
  return IsRedefinitionOf(run, FindSymbol(run, name));
}

void DefineName(TarnRun& run, std::string_view name, int32_t value, uint16_t bit, uint8_t kind) {
  if (run.pass == 2) {
    if (SymbolNode* symbol = FindSymbol(run, name)) {
      // A second definition has been reported by the caller; the first one stands.
      if (!IsRedefinitionOf(run, symbol)) {
        if (MovedSincePass1(run, *symbol, value, bit)) ReportPhaseError(run, name);
        symbol->value = value;
        symbol->bit = bit;
        MeetSymbol(run, *symbol);
      }
      return;
    }
  } else {
    SymbolNode* symbol = FindSymbol(run, name);
    // A name that is a SET variable stays one: a second node of the name would never be found.
    if (symbol && symbol->kind == kSymVar) {
      symbol->value = value;
      symbol->bit = bit;
      return;
    }
    int line = ListingLineNumber(run);
    if (!symbol) {
      NewSymbol(run, name, value, bit, kind).pass1_line = line;
      return;
    }
    if (symbol->pass1_line == SymbolNode::kNotDefinedInPass1) symbol->pass1_line = line;
  }
  DefineSymbolBit(run, name, value, bit, kind);
}

void CheckLabelsMetInPass2(TarnRun& run) {
  std::vector<std::string> missed;
  run.symbols.Walk([&](const SymbolNode& symbol) {
    bool label = symbol.kind == kSymAddr || symbol.kind == kSymMemv;
    if (label && symbol.pass1_line != SymbolNode::kNotDefinedInPass1 && !symbol.met_in_pass2)
      missed.push_back(symbol.name);
  });
  if (run.messages.pass1_counts.errors > 0 || !run.pass_state.pass1_complete) return;
  for (const std::string& name : missed) ReportPhaseError(run, name);
}

}  // namespace tarn
