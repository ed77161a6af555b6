/*
 * Wires plug-ins together port by port and takes the wires apart again. A connection is kept as
 * two link records, one at the sender's output port and one at the receiver's input port; the
 * input half also registers the sender's output node as a source, so that half feeds the signal.
 * SetConnections makes both halves and DisconnectPorts removes both, while ConnectOutput,
 * ConnectInput and RemoveLink each handle one half. Those connect and remove methods change the
 * link lists under the DSP lock.
 */
#include "plugin/dsp_plugin_x.h"

#include "platform/dsp_lock.h"
#include "platform/rounding.h"

#include <algorithm>

namespace {

// A link stores the address of the peer's handle, not the peer itself, so a null address and a
// handle that holds null both count as no peer. The handle is read here and must therefore still
// be in memory.
TDSPPLuginX* PeerOf(const TPluginLink& Link) {
    return Link.Peer != nullptr ? *Link.Peer : nullptr;
}

} // namespace

// The returned address points into this object. It is the same on each call, which lets
// ConnectOutput recognise a peer by comparing addresses, and it dangles once the plug-in is
// destroyed, so links that hold it have to be removed before that.
TDSPPLuginX* const* TDSPPLuginX::GetPluginHandle() {
    fHandle = this;
    return &fHandle;
}

// Rebuilds one port array from scratch; a negative Count gives an empty one. Each port gets either
// an Input or an Output node and the other pointer stays null. Old ports are dropped without
// telling their peers, so linked ports must be disconnected first.
void TDSPPLuginX::CreatePorts(TInputOutPutArray& Ports, int32_t Count, bool IsInput, bool IsAudio,
                              bool Midi) {
    Ports.clear();
    Ports.resize(static_cast<std::size_t>(std::max(Count, 0)));
    for (std::size_t i = 0; i < Ports.size(); ++i) {
        TPluginPort& port = Ports[i];
        port.IsAudio = IsAudio;
        TSPBase* node = nullptr;
        if (IsInput) {
            port.Input = std::make_unique<TInputChannelSum>();
            node = port.Input.get();
        } else {
            port.Output = std::make_unique<TOutPutChannelSum>();
            node = port.Output.get();
        }
        node->SetContext(Context);
        if (Midi) {
            node->ShortName = "MIDI";
        } else if (!IsInput && Count > 1) {
            // Outputs are named as channel pairs counted from one: port 0 becomes "1+2" and port 1
            // "3+4".
            node->ShortName = std::to_string(2 * i + 1) + "+" + std::to_string(2 * i + 2);
        }
    }
}

void TDSPPLuginX::CreateIO() {
    CreatePorts(Inputs, NumInputs, true, true, false);
    CreatePorts(Outputs, NumOutputs, false, true, false);
    CreatePorts(MidiInputs, NumMidiInputs, true, true, true);
    CreatePorts(MidiOutputs, NumMidiOutputs, false, false, true);
}

void TDSPPLuginX::ClearIO() {
    DisconnectEverything();
    for (TInputOutPutArray* ports : {&Inputs, &Outputs, &MidiInputs, &MidiOutputs}) {
        for (TPluginPort& port : *ports) {
            port.Links.clear();
        }
    }
}

void TDSPPLuginX::FreeIO() {
    // Has to come before the arrays are emptied: peers' input nodes were given raw pointers to the
    // output nodes these ports own.
    ClearIO();
    Inputs.clear();
    Outputs.clear();
    MidiInputs.clear();
    MidiOutputs.clear();
}

// Records the output half and registers no source. A link to the same handle and port is left as
// it is, old gain included, and the result is still true.
bool TDSPPLuginX::ConnectOutput(int32_t Port, int32_t PeerPort, bool IsMidi, double Gain,
                                TDSPPLuginX* const* Peer) {
    TInputOutPutArray& ports = PortArray(false, IsMidi);
    if (Peer == nullptr || Port < 0 || Port >= static_cast<int32_t>(ports.size())) {
        return false;
    }
    {
        TDspLockGuard lock;
        auto& links = ports[static_cast<std::size_t>(Port)].Links;
        const bool exists = std::any_of(links.begin(), links.end(), [&](const auto& link) {
            return link->Peer == Peer && link->PeerPort == PeerPort;
        });
        if (!exists) {
            links.push_back(
                std::make_unique<TPluginLink>(TPluginLink{Peer, true, Gain, static_cast<int16_t>(PeerPort)}));
        }
    }
    ProgramsChanged();
    return true;
}

// The port numbers run from output to input, as in ConnectOutput, so the peer's port comes first
// here. Unlike there, the peer must already resolve to a plug-in, because its output node is
// needed at once.
bool TDSPPLuginX::ConnectInput(int32_t PeerPort, int32_t Port, bool IsMidi, double Gain,
                               TDSPPLuginX* const* Peer) {
    TInputOutPutArray& ports = PortArray(true, IsMidi);
    TDSPPLuginX* peer = Peer != nullptr ? *Peer : nullptr;
    if (peer == nullptr || Port < 0 || Port >= static_cast<int32_t>(ports.size())) {
        return false;
    }
    TInputOutPutArray& peerOutputs = peer->PortArray(false, IsMidi);
    {
        TDspLockGuard lock;
        TPluginPort& port = ports[static_cast<std::size_t>(Port)];
        const bool valid = PeerPort >= 0 && PeerPort < static_cast<int32_t>(peerOutputs.size());
        const bool exists = valid && std::any_of(port.Links.begin(), port.Links.end(), [&](const auto& link) {
                                return PeerOf(*link) == peer && link->PeerPort == PeerPort;
                            });
        if (valid && !exists) {
            port.Links.push_back(
                std::make_unique<TPluginLink>(TPluginLink{Peer, true, Gain, static_cast<int16_t>(PeerPort)}));
            // Links are held by unique_ptr, so the address of this Gain stays valid when the
            // vector grows. The link must be pushed before its address is taken.
            port.Input->AddSource(peerOutputs[static_cast<std::size_t>(PeerPort)].Output.get(),
                                  &port.Links.back()->Gain);
        }
    }
    ProgramsChanged();
    return true;
}

// Removes the first matching link on this side. With Exact the peer is matched by identity;
// otherwise by id, compared in 16 bits, so 65537 matches 1. A link whose peer no longer resolves
// is not matched.
bool TDSPPLuginX::RemoveLink(bool Input, int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId,
                             const TDSPPLuginX* Exact) {
    TInputOutPutArray& ports = PortArray(Input, IsMidi);
    if (Port < 0 || Port >= static_cast<int32_t>(ports.size())) {
        return false;
    }
    bool removed = false;
    {
        TDspLockGuard lock;
        TPluginPort& port = ports[static_cast<std::size_t>(Port)];
        const auto found = std::find_if(port.Links.begin(), port.Links.end(), [&](const auto& link) {
            const TDSPPLuginX* peer = PeerOf(*link);
            return link->PeerPort == PeerPort && peer != nullptr &&
                   (Exact != nullptr ? peer == Exact
                                     : static_cast<int16_t>(peer->PluginId) == static_cast<int16_t>(PeerId));
        });
        if (found != port.Links.end()) {
            if (Input) {
                TDSPPLuginX* peer = PeerOf(**found);
                TInputOutPutArray& peerOutputs = peer->PortArray(false, IsMidi);
                if (PeerPort >= 0 && PeerPort < static_cast<int32_t>(peerOutputs.size())) {
                    // The source is identified by its node and the address of the link's Gain, so
                    // it has to go before the erase below frees that Gain.
                    port.Input->RemoveSource(peerOutputs[static_cast<std::size_t>(PeerPort)].Output.get(),
                                             &(*found)->Gain);
                }
            }
            port.Links.erase(found);
            removed = true;
        }
    }
    ProgramsChanged();
    return removed;
}

// Drops this plug-in's half alone; the peer keeps its input link and source until
// DisconnectInputLink is called on it.
bool TDSPPLuginX::DisconnectOutputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId) {
    return RemoveLink(false, Port, PeerPort, IsMidi, PeerId);
}

bool TDSPPLuginX::DisconnectInputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId) {
    return RemoveLink(true, Port, PeerPort, IsMidi, PeerId);
}

namespace {

// The port keeps ownership of the returned link, so the pointer is good until that link is
// removed. No lock is taken here.
TPluginLink* FindLink(TInputOutPutArray& Ports, int32_t Port, int32_t PeerPort, int32_t PeerId) {
    if (Port < 0 || Port >= static_cast<int32_t>(Ports.size())) {
        return nullptr;
    }
    for (const auto& link : Ports[static_cast<std::size_t>(Port)].Links) {
        const TDSPPLuginX* peer = PeerOf(*link);
        if (link->PeerPort == PeerPort && peer != nullptr &&
            static_cast<int16_t>(peer->PluginId) == static_cast<int16_t>(PeerId)) {
            return link.get();
        }
    }
    return nullptr;
}

} // namespace

TPluginLink* TDSPPLuginX::FindInputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId) {
    return FindLink(PortArray(true, IsMidi), Port, PeerPort, PeerId);
}

TPluginLink* TDSPPLuginX::FindOutputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId) {
    return FindLink(PortArray(false, IsMidi), Port, PeerPort, PeerId);
}

void TDSPPLuginX::DisconnectPorts(bool Input, bool IsMidi) {
    TInputOutPutArray& ports = PortArray(Input, IsMidi);
    for (std::size_t p = 0; p < ports.size(); ++p) {
        TPluginPort& port = ports[p];
        // RemoveLink works on the peer's ports of the opposite direction, so even a plug-in linked
        // to itself does not alter the list being walked. It takes the DSP lock itself for each
        // link.
        for (const auto& link : port.Links) {
            if (TDSPPLuginX* peer = PeerOf(*link)) {
                // The peer drops its side of the link (an input drops its source with it). It is
                // found by itself, not by its id: ids need not be unique, and a link left behind
                // would point at a plug-in that is gone.
                peer->RemoveLink(!Input, link->PeerPort, static_cast<int32_t>(p), IsMidi, PluginId, this);
            }
        }
        TDspLockGuard lock;
        port.Links.clear();
        // Sources were registered with the addresses of Gains in the links just destroyed, so both
        // are cleared under one lock. Output ports have no Input node.
        if (port.Input) {
            port.Input->Sources.clear();
        }
    }
}

void TDSPPLuginX::DisconnectInputs() {
    DisconnectPorts(true, false);
}

void TDSPPLuginX::DisconnectOutputs() {
    DisconnectPorts(false, false);
}

bool TDSPPLuginX::DisconnectInputsChecked() {
    DisconnectInputs();
    return true;
}

bool TDSPPLuginX::DisconnectOutputsChecked() {
    DisconnectOutputs();
    return true;
}

// Covers the audio ports and leaves MIDI links standing; DisconnectEverything takes both.
void TDSPPLuginX::DisconnectAll() {
    DisconnectInputs();
    DisconnectOutputs();
}

void TDSPPLuginX::DisconnectEverything() {
    DisconnectAll();
    DisconnectPorts(true, true);
    DisconnectPorts(false, true);
}

// Lists each link of this plug-in, with Side -2 for inputs and -1 for outputs. Gain is scaled so
// that 1.0 becomes 8191, and a link without a resolvable peer is listed with id 0.
void TDSPPLuginX::GetConnections(std::vector<TSynthCardConnections>& List) {
    const auto add = [&](TInputOutPutArray& Ports, int16_t Side, bool IsMidi) {
        for (std::size_t p = 0; p < Ports.size(); ++p) {
            for (const auto& link : Ports[p].Links) {
                const TDSPPLuginX* peer = PeerOf(*link);
                List.push_back({static_cast<int16_t>(p), Side, link->PeerPort,
                                static_cast<int16_t>(peer != nullptr ? peer->PluginId : 0),
                                RoundToInt(link->Gain * 8191), link->Peer, IsMidi});
            }
        }
    };
    add(Inputs, -2, false);
    add(MidiInputs, -2, true);
    add(Outputs, -1, false);
    add(MidiOutputs, -1, true);
}

// Adds to the existing links without clearing them. Since the connect methods skip duplicates, a
// connection listed from both ends is made once. The result is true if at least one entry was
// accepted.
bool TDSPPLuginX::SetConnections(const std::vector<TSynthCardConnections>& List) {
    bool made = false;
    for (const TSynthCardConnections& entry : List) {
        TDSPPLuginX* peer = entry.Peer != nullptr ? *entry.Peer : nullptr;
        if (peer == nullptr) {
            continue;
        }
        const bool input = entry.Side == -2;
        if (!input && entry.Side != -1) {
            continue;
        }
        const auto ownCount = static_cast<int32_t>(PortArray(input, entry.IsMidi).size());
        const auto peerCount = static_cast<int32_t>(peer->PortArray(!input, entry.IsMidi).size());
        // Both ends are checked before either is connected, so a bad port number cannot leave half
        // a connection.
        if (entry.Port < 0 || entry.Port >= ownCount || entry.PeerPort < 0 || entry.PeerPort >= peerCount) {
            continue;
        }
        TDSPPLuginX* const* self = GetPluginHandle();
        if (input) {
            // For an input entry with Port 0 and PeerPort 1, the peer's output 1 is linked to
            // input 0 here; the second call adds the matching input half.
            peer->ConnectOutput(entry.PeerPort, entry.Port, entry.IsMidi, 1.0, self);
            ConnectInput(entry.PeerPort, entry.Port, entry.IsMidi, 1.0, entry.Peer);
        } else {
            ConnectOutput(entry.Port, entry.PeerPort, entry.IsMidi, 1.0, entry.Peer);
            peer->ConnectInput(entry.Port, entry.PeerPort, entry.IsMidi, 1.0, self);
        }
        made = true;
    }
    return made;
}

// Walks upstream depth first through audio and MIDI inputs. A plug-in is added before its sources
// are visited, which ends feedback loops: A fed by B, itself fed by A, gives A, B.
void TDSPPLuginX::AddToProcessList(std::vector<TDSPPLuginX*>& List) {
    if (std::find(List.begin(), List.end(), this) != List.end()) {
        return;
    }
    List.push_back(this);
    for (TInputOutPutArray* ports : {&Inputs, &MidiInputs}) {
        for (TPluginPort& port : *ports) {
            for (const auto& link : port.Links) {
                if (TDSPPLuginX* peer = PeerOf(*link)) {
                    peer->AddToProcessList(List);
                }
            }
        }
    }
}

// Numbers count from zero, as in "Input 0:1..Name". If the port, link or peer is not there, the
// part with the name is left off.
std::string TDSPPLuginX::GetInputName(int32_t Port, int32_t Link) {
    std::string name = "Input " + std::to_string(Port) + ":" + std::to_string(Link);
    if (Port >= 0 && Port < static_cast<int32_t>(Inputs.size()) && Link >= 0 &&
        Link < Inputs[static_cast<std::size_t>(Port)].NumLinks()) {
        if (const TDSPPLuginX* peer =
                PeerOf(*Inputs[static_cast<std::size_t>(Port)].Links[static_cast<std::size_t>(Link)])) {
            name += ".." + peer->DisplayName;
        }
    }
    return name;
}

// Refills the map after emptying it, with one entry for each input link. Two ports with two links
// and one link give (0,0), (0,1), (1,0).
void TDSPPLuginX::ClearInputMap(TXInputMap& Map) {
    Map.clear();
    for (std::size_t p = 0; p < Inputs.size(); ++p) {
        for (int32_t link = 0; link < Inputs[p].NumLinks(); ++link) {
            Map.push_back({static_cast<int32_t>(p), link});
        }
    }
}
